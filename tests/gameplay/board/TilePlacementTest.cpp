// Where GenerateNextTile puts each tile, one placement at a time.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "gameplay/BoardTestSupport.h"

namespace vandor::keyfall {
namespace {

using testing::BoardHarness;
using testing::Long;
using testing::Singles;
using testing::Tap;

// Places tiles one GenerateNextTile call at a time and checks the row, column and height each one
// gets. A tile's place depends on the tile before it: that tile's height, the silence between the
// two and its column, so the tests read the newest tile after each call. Other tests cover what
// placement draws on: the tile pools, the start tile, diamonds and the state that ResetGame
// clears. Most start with ResetGame, which leaves the board empty, while PrepareNewGame also fills
// it with the first tiles.
struct Placed {
    float y;
    int column;
    int height;
};

// Reads the end of the active list, where the newest tile is. At least one tile must have been
// placed, since back() on an empty list is undefined. Diamonds are kept in another list and are
// not seen here.
Placed Last(BoardHarness& run) {
    const NoteSimple& note = *run.Board().ListNoteActive().back();
    return {note.BoardY(), note.indexColumn, note.height};
}

TEST(TilePlacement, BackToBackTilesStackOneRowApart) {
    // Three single tiles at 0.0, 0.5 and 1.0 s, each 0.5 s long.
    BoardHarness run({Tap(0.0f, 0.5f), Tap(0.5f, 0.5f), Tap(1.0f, 0.5f)});
    run.gameplay.ResetGame();
    // The first tile sits at 480, not at 0, and each next one is 480 higher because the tiles
    // follow without a silence.
    const float rows[] = {480.0f, 960.0f, 1440.0f};
    for (float row : rows) {
        run.gameplay.GenerateNextTile();
        EXPECT_FLOAT_EQ(Last(run).y, row);
    }
    EXPECT_EQ(run.Active(0).indexColumn, 0) << "the first tile is always in column 0";
    EXPECT_EQ(run.gameplay.State().numTileGenerated, 3);
}

TEST(TilePlacement, ASilenceOpensAGapAtTheStartSpeedOnTheBoard) {
    // 120 BPM with a quarter per tile and a 484-unit row: 968 board units per second.
    BoardHarness run({Tap(0.0f, 0.5f), Tap(0.8f, 0.5f), Tap(1.34f, 0.5f)});
    run.bundle.BPM = 120.0f;
    // The tempo was changed after the harness was built, so the bundle has to be handed over again
    // for the speed to follow.
    run.gameplay.SetTilesData(&run.bundle);
    run.gameplay.ResetGame();
    ASSERT_FLOAT_EQ(run.gameplay.State().baseLocalRunSpeed, 968.0f);
    run.gameplay.GenerateNextTile();
    run.gameplay.GenerateNextTile();
    // The first tile ends at 0.5 s and the second starts at 0.8 s: 0.3 s * 968 = 290.4 units on
    // top of the usual row at 960.
    EXPECT_NEAR(Last(run).y, 960.0f + 290.4f, 0.01f) << "0.3 s of silence";
    run.gameplay.GenerateNextTile();
    // The second tile ends at 1.3 s and the third starts at 1.34 s. That 0.04 s is under the
    // limit, so only the plain 480 is added.
    EXPECT_NEAR(Last(run).y, 960.0f + 290.4f + 480.0f, 0.01f)
        << "a silence under 0.05 s opens no gap";
}

TEST(TilePlacement, ADualPairSharesARowTwoColumnsApart) {
    BoardHarness run(
        {Tap(0.0f), Tap(1.0f, 1.0f, TileType::Dual), Tap(1.0f, 1.0f, TileType::Dual), Tap(2.0f)});
    run.gameplay.ResetGame();
    run.gameplay.GenerateNextTile();
    // As if the single tile before the pair had gone to column 1.
    run.gameplay.SetLastTileColumn(1);
    // After column 1 the pair starts in column 2, and its partner goes to (2 + 2) % 4 = 0. The
    // partner does not move the row up; the tile after the pair does, to 1440.
    run.gameplay.GenerateNextTile();
    const Placed first = Last(run);
    EXPECT_EQ(first.column, 2);
    EXPECT_FLOAT_EQ(first.y, 960.0f);
    run.gameplay.GenerateNextTile();
    const Placed second = Last(run);
    EXPECT_EQ(second.column, 0);
    EXPECT_FLOAT_EQ(second.y, 960.0f) << "same row";
    // The index is counted from zero, so 2 is the second half of the pair.
    EXPECT_EQ(run.gameplay.State().lastDualTileIndex, 2);
    run.gameplay.GenerateNextTile();
    EXPECT_EQ(Last(run).column, 1);
    EXPECT_FLOAT_EQ(Last(run).y, 1440.0f);
}

// Four dual tiles in sequence have to be split into pairs. The third must open a new row and not
// join the first two, and each partner is two columns on, wrapping at four.
TEST(TilePlacement, TwoPairsInARowMakeTwoRows) {
    BoardHarness run({Tap(0.0f, 1.0f, TileType::Dual), Tap(0.0f, 1.0f, TileType::Dual),
                      Tap(1.0f, 1.0f, TileType::Dual), Tap(1.0f, 1.0f, TileType::Dual)});
    run.gameplay.ResetGame();
    for (int i = 0; i < 4; ++i) {
        run.gameplay.GenerateNextTile();
    }
    const auto& active = run.Board().ListNoteActive();
    EXPECT_FLOAT_EQ(active[0]->BoardY(), 480.0f);
    EXPECT_FLOAT_EQ(active[1]->BoardY(), 480.0f);
    EXPECT_FLOAT_EQ(active[2]->BoardY(), 960.0f);
    EXPECT_FLOAT_EQ(active[3]->BoardY(), 960.0f);
    EXPECT_EQ(active[1]->indexColumn, (active[0]->indexColumn + 2) % 4);
    EXPECT_EQ(active[3]->indexColumn, (active[2]->indexColumn + 2) % 4);
}

TEST(TilePlacement, ALongTileIsAsTallAsItsLengthAndWorthItsRoundedLength) {
    // 2.5 tiles: worth 2 points (halves to even), 2.5 rows of 484 units.
    BoardHarness run({Long(0.0f, 1200), Tap(2.5f)});
    run.gameplay.ResetGame();
    run.gameplay.GenerateNextTile();
    const NoteSimple& tile = run.Active(0);
    EXPECT_TRUE(tile.isLongNote);
    // 1200 ticks / 480 = 2.5 tiles, and 2.5 * 484 = 1210 units. The next tile starts above that
    // full height, at 480 + 1210 = 1690.
    EXPECT_EQ(tile.height, 1210);
    EXPECT_EQ(run.gameplay.State().listTilesData[0].score, 2);
    run.gameplay.GenerateNextTile();
    EXPECT_FLOAT_EQ(Last(run).y, 480.0f + 1210.0f);
    EXPECT_EQ(run.gameplay.State().listTilesData[1].score, 1);
    EXPECT_EQ(Last(run).height, 480) << "tap tiles are 480 tall whatever the row height";
}

TEST(TilePlacement, AShortSongWrapsAroundAfterARest) {
    BoardHarness run(Singles(50));
    run.gameplay.ResetGame();
    // 50 tiles make a run of 100, so the song is played through twice.
    ASSERT_EQ(run.gameplay.GetTotalTitles(), 100);
    float previous = 0.0f;
    for (int i = 0; i < 51; ++i) {
        // Keeps the row of the 50th tile, read just before the 51st is placed, because the
        // expected gap is measured from it.
        previous = i == 50 ? Last(run).y : previous;
        run.gameplay.GenerateNextTile();
    }
    // Tile 51 is the song's first tile again, 1500 units above where it would otherwise go.
    EXPECT_EQ(&run.Board().ListNoteActive().back()->Data(), &run.gameplay.State().listTilesData[0]);
    EXPECT_FLOAT_EQ(Last(run).y, previous + 480.0f + 1500.0f);
    EXPECT_EQ(run.gameplay.State().zz_rest_distance, 1500);

    // 49 more tiles bring the total to 100. The end is not flagged by the last placement but by
    // the first request after it.
    for (int i = 51; i < 100; ++i) {
        run.gameplay.GenerateNextTile();
    }
    EXPECT_FALSE(run.gameplay.State().isFinishAllTiles);
    engine::LogCapture log;
    run.gameplay.GenerateNextTile();
    EXPECT_TRUE(run.gameplay.State().isFinishAllTiles);
    EXPECT_TRUE(log.Contains("FULL TILES"));
    EXPECT_EQ(run.Board().ListNoteActive().size(), 100u) << "the 101st placement places nothing";
    run.gameplay.GenerateNextTile();
    EXPECT_TRUE(run.gameplay.State().isFinishAllTiles);
    EXPECT_EQ(log.Count("FULL TILES"), 1u) << "the end is logged once, not at every later ask";
}

// Several seeds are tried because one lucky sequence could hide a repeat.
TEST(TilePlacement, ARandomColumnNeverRepeatsThePreviousOne) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        BoardHarness run(Singles(200), {}, seed);
        run.gameplay.ResetGame();
        int counts[4] = {};
        for (int i = 0; i < 200; ++i) {
            run.gameplay.GenerateNextTile();
        }
        const auto& active = run.Board().ListNoteActive();
        // Starts at the second tile, as the first has none before it, so 199 tiles are counted. An
        // even share is about 50 a column; the limit of 20 leaves room for chance.
        for (std::size_t i = 1; i < active.size(); ++i) {
            ASSERT_NE(active[i]->indexColumn, active[i - 1]->indexColumn)
                << "seed " << seed << ", tile " << i;
            ++counts[active[i]->indexColumn];
        }
        for (int column = 0; column < 4; ++column) {
            EXPECT_GT(counts[column], 20) << "every column is used, seed " << seed;
        }
    }
}

TEST(TilePlacement, ADiamondSitsInTheSameRowTwoColumnsAway) {
    BoardHarness run(Singles(10));
    run.gameplay.ResetGame();
    InGameUIController& board = run.Board();
    const TileData& data = run.gameplay.State().listTilesData[0];
    const int cases[][2] = {{1, 3}, {3, 1}, {0, 2}, {2, 0}};
    for (const auto& [column, expected] : cases) {
        // The position passed in is 1140 units lower than the board row it stands for, so 960 -
        // 1140 must come back as a BoardY of 960.
        board.CreateNewNote(data, {0.0f, 960.0f - 1140.0f, 0.0f}, 0, column, 480, true,
                            BonusType::Diamond);
        const NoteBonus& bonus = *board.ListBonusTiles().back();
        EXPECT_EQ(bonus.indexColumn, expected) << "beside column " << column;
        EXPECT_FLOAT_EQ(bonus.BoardY(), 960.0f);
        EXPECT_EQ(bonus.Name(), "bonus");
    }
    EXPECT_EQ(board.ListBonusTiles().size(), 4u);
    EXPECT_EQ(board.ListNoteActive().size(), 4u) << "diamonds are not in the active list";
}

TEST(TilePlacement, APreparedRunHasTwelveTilesAndALoadingStartTile) {
    BoardHarness run(Singles(100));
    run.gameplay.PrepareNewGame();
    InGameUIController& board = run.Board();
    EXPECT_EQ(board.ListNoteActive().size(), 12u);
    EXPECT_EQ(board.PooledSimpleCount(), 0u) << "the 12 pooled tap tiles are all on the board";
    EXPECT_EQ(board.PooledMultiCount(), 12u);
    NoteStart& start = board.StartObj();
    EXPECT_FALSE(start.IsClickable());
    EXPECT_TRUE(start.LoadingAnimation().ActiveSelf());
    EXPECT_FALSE(start.TextStart().ActiveSelf());
    // 0.45 s is just short of the half second and 0.55 s in total is just past it.
    run.host.RunFor(0.45f);
    EXPECT_FALSE(start.IsClickable());
    run.host.RunFor(0.1f);
    EXPECT_TRUE(start.IsClickable()) << "no network: half a second";
    EXPECT_TRUE(start.TextStart().ActiveSelf());

    run.host.Device().networkReachable = true;
    // Preparing again restarts the start tile's loading. With a network the wait is a full second:
    // 0.6 s is too early and 1.05 s is enough.
    run.gameplay.PrepareNewGame();
    run.host.RunFor(0.6f);
    EXPECT_FALSE(start.IsClickable()) << "with a network: another half second";
    run.host.RunFor(0.45f);
    EXPECT_TRUE(start.IsClickable());
}

TEST(TilePlacement, PoolsNameTheirObjectsAndRecycleThem) {
    BoardHarness run({Long(0.0f, 960), Tap(2.0f)});
    run.gameplay.ResetGame();
    InGameUIController& board = run.Board();
    run.gameplay.GenerateNextTile();
    run.gameplay.GenerateNextTile();
    EXPECT_EQ(run.Active(0).Name(), "multi_0");
    EXPECT_EQ(run.Active(1).Name(), "simple_0");
    EXPECT_EQ(run.Active(0).Parent(), run.gameplay.Screen().board.lineRoot.get());

    // Emptied pools make new objects named for the buffer.
    for (int i = 0; i < 12; ++i) {
        // One of the 12 pooled tap tiles is on the board, so 11 are left. Twelve calls therefore
        // empty the pool for certain, and the next one has to make a new object.
        board.PopSimple("simple_buffer");
    }
    EXPECT_EQ(board.PopSimple("simple_buffer").Name(), "simple_buffer");
    NoteSimple& first = run.Active(0);
    board.PushToPool(first);
    EXPECT_EQ(first.Parent(), run.gameplay.Screen().board.poolRoot.get());
    EXPECT_FALSE(first.ActiveInHierarchy()) << "idle tiles are out of the hit tests";
    // The tile just returned went behind the ones still waiting, so multi_1 comes out before
    // multi_0. The name passed in is not used for a pooled object.
    EXPECT_EQ(board.PopMulti("x").Name(), "multi_1") << "first in, first out";
}

TEST(TilePlacement, GetLastNoteGenerateWarnsOnAnEmptyBoard) {
    BoardHarness run(Singles(3));
    run.gameplay.ResetGame();
    engine::LogCapture log;
    // Nothing has been placed since the reset. A caller gets null and a warning, so it must check
    // the result before using it.
    EXPECT_EQ(run.Board().GetLastNoteGenerate(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Could return last generated note, returning null"));
}

TEST(TilePlacement, ResetShowsTheSongAndClearsTheRun) {
    BoardHarness run(Singles(100));
    run.highScores.scores[{"test_song", ScoreType::Score}] = 321;
    // The score and the continues are set to values other than zero, so the zeros checked below
    // can only come from the reset.
    run.Tallies().Count(Counter::KeyScore, 40);
    run.gameplay.SetContinuesUsed(2);
    run.gameplay.ResetGame();
    const auto& hud = run.gameplay.Screen().hud;
    EXPECT_EQ(hud.infoTile->SongTitle().GetText(), "Test Song");
    EXPECT_EQ(hud.infoTile->HighScore().GetText(), "321");
    // The number is labelled: a caption just over it, inside the card.
    auto& caption = hud.infoTile->HighScoreCaption();
    EXPECT_EQ(caption.GetText(), "BEST");
    EXPECT_TRUE(caption.ActiveInHierarchy());
    // Positions grow upwards, so the top edge is the position plus the height. The caption must
    // fit between this edge and the song title, with one unit of slack at either side.
    const float scoreTop =
        hud.infoTile->HighScore().LocalPosition().y + hud.infoTile->HighScore().Size().y;
    EXPECT_GE(caption.LocalPosition().y, scoreTop - 1.0f);
    EXPECT_LE(caption.LocalPosition().y + caption.Size().y,
              hud.infoTile->SongTitle().LocalPosition().y + 1.0f);
    EXPECT_EQ(hud.lbScoreDisplay->GetText(), "0");
    EXPECT_EQ(run.Score(), 0);
    EXPECT_EQ(run.gameplay.State().numContinue, 0);
    EXPECT_TRUE(hud.tilesContainer->ActiveSelf());
    // -1 stands for no dual tile placed yet, since 0 is a valid index.
    EXPECT_EQ(run.gameplay.State().lastDualTileIndex, -1);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Initialized);
}

}  // namespace
}  // namespace vandor::keyfall
