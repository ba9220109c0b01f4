// Scripted runs on the headless backend: fingers touch board positions and the
// board judges them frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "CaseName.h"
#include "PianoSamples.h"
#include "audio/MidiPlayer.h"
#include "engine/core/Log.h"
#include "gameplay/BoardTestSupport.h"
#include "gameplay/hud/DiamondEffectController.h"
#include "gameplay/rules/TileLayout.h"
#include "simulation/Bot.h"

namespace vandor::keyfall {
namespace {

using testing::BoardHarness;
using testing::Long;
using testing::Singles;
using testing::Tap;

TEST(BoardRun, TheStartTapStartsTheRunAndIsReported) {
    BoardHarness run(Singles(20));
    run.StartRun();
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
    EXPECT_FALSE(run.Board().StartObj().ActiveSelf());
    EXPECT_FALSE(run.gameplay.Screen().hud.tilesContainer->ActiveSelf());
    EXPECT_TRUE(run.gameplay.Screen().board.particleSnow->IsPlaying());
    // Exactly one event: preparing the run must not report anything by itself, and the start tap
    // must not report twice.
    ASSERT_EQ(run.analytics.events.size(), 1u);
    EXPECT_EQ(run.analytics.events[0].name, "Song start");
    EXPECT_EQ(run.analytics.events[0].parameters,
              (AnalyticsParameters{{"Song_name", "Test Song"}}));
    EXPECT_GT(run.Bottom(), 0.0f) << "the board moves from the start tap on";
}

TEST(BoardRun, ATapOnTheSecondUnplayedTileDoesNothing) {
    BoardHarness run(Singles(20));
    run.StartRun();
    NoteSimple& first = run.Active(0);
    NoteSimple& second = run.Active(1);
    // The lower tile is still unplayed, so this tap is ignored. It neither scores nor counts as a
    // wrong tap, and the tile stays open for the proper order below.
    run.Touch(BoardHarness::Inside(second));
    EXPECT_EQ(run.Score(), 0);
    EXPECT_TRUE(second.IsClickable());
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);

    run.Touch(BoardHarness::Inside(first));
    run.Touch(BoardHarness::Inside(second));
    EXPECT_EQ(run.Score(), 2);
    EXPECT_EQ(run.achievements.Total("totalNoteHit"), 2);
    // A played tile tapped again plays and scores nothing.
    run.Touch(BoardHarness::Inside(second));
    EXPECT_EQ(run.Score(), 2);
    EXPECT_EQ(run.gameplay.State().numTileConsumed, 2);
}

TEST(BoardRun, TwoFingersOnOneTileScoreOnce) {
    BoardHarness run(Singles(20));
    run.StartRun();
    const auto point = run.Board().BoardToScreen(BoardHarness::Inside(run.Active(0)));
    // Both fingers go into one Frame call, because Touch would spread them over separate frames.
    // The second finger meets a tile the first has just played and must add nothing.
    run.Frame({{1, platform::TouchPhase::Began, point.x, point.y},
               {2, platform::TouchPhase::Began, point.x, point.y}});
    EXPECT_EQ(run.Score(), 1);
}

// Two fingers on the two lowest tiles in one frame: each touch is judged
// against the board the one before it left, so the order decides what plays.
class OneFrameOrder : public ::testing::TestWithParam<bool> {};

// With the lower tile first, its touch makes the upper one the next to play, and both score. With
// the upper one first, that touch comes too early and is dropped, the lower tile then plays, and
// the upper one stays open with the score at 1.
TEST_P(OneFrameOrder, TwoFingersOnTwoRowsAreJudgedInTheirOrder) {
    const bool lowerFirst = GetParam();
    BoardHarness run(Singles(20));
    run.StartRun();
    NoteSimple& lower = run.Active(0);
    NoteSimple& upper = run.Active(1);
    const auto a = run.Board().BoardToScreen(BoardHarness::Inside(lowerFirst ? lower : upper));
    const auto b = run.Board().BoardToScreen(BoardHarness::Inside(lowerFirst ? upper : lower));
    run.Frame(
        {{1, platform::TouchPhase::Began, a.x, a.y}, {2, platform::TouchPhase::Began, b.x, b.y}});
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
    EXPECT_TRUE(lower.GetFinish());
    EXPECT_EQ(upper.GetFinish(), lowerFirst) << "the upper tile waited for the lower one";
    EXPECT_EQ(run.Score(), lowerFirst ? 2 : 1);
    const auto& entries = run.Board().Judgements().Entries();
    ASSERT_EQ(entries.size(), lowerFirst ? 2u : 1u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].kind, Judgement::Kind::Played);
        EXPECT_EQ(entries[i].tile, static_cast<int>(i));
        // Equal frame numbers prove that the second touch was judged in the same frame as the
        // first and not kept for the next.
        EXPECT_EQ(entries[i].frame, entries[0].frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, OneFrameOrder, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& order) {
                             return std::string(order.param ? "LowerFirst" : "UpperFirst");
                         });

// Questions about the board (where a touch lands, whether a tap is wrong,
// which tiles the waiting touches leave) leave every node where it was.
TEST(BoardRun, AskingTheBoardMovesNothing) {
    BoardHarness run(Singles(20));
    run.StartRun();
    run.Frame();
    std::vector<const engine::Node*> nodes{run.gameplay.Screen().board.root.get()};
    // Walks the whole node tree by appending the children of each node to the list being walked.
    // The loop uses an index because inserting may move the vector's storage, which would break
    // iterators.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes.insert(nodes.end(), nodes[i]->Children().begin(), nodes[i]->Children().end());
    }
    const auto positions = [&] {
        std::vector<engine::Vec3> all;
        for (const engine::Node* node : nodes) {
            all.push_back(node->LocalPosition());
        }
        return all;
    };
    const auto before = positions();

    const InGameUIController& board = run.Board();
    TouchCover beside(3);
    // Picks a point in the tile's row but outside its column: columns are 272 wide, so x 900 lies
    // in column 3 and x 100 in column 0.
    const float besideX = run.Active(0).indexColumn == 3 ? 100.0f : 900.0f;
    const auto besidePixel = board.BoardToScreen({besideX, run.Active(0).BoardY() + 100.0f});
    beside.position = {besidePixel.x, besidePixel.y, 0.0f};
    const auto pixel = board.BoardToScreen(BoardHarness::Inside(run.Active(0)));
    // The touch is put into the input without stepping the host, so it is waiting but not yet
    // judged. That is what separates the two span questions below: one counts the tile as
    // finished, the other still reports it open.
    run.host.Input().Set({{1, platform::TouchPhase::Began, pixel.x, pixel.y}});
    EXPECT_GT(board.GetBottomPosition().y, 0.0f);
    EXPECT_NEAR(board.GetRootPositionHit(beside).x, besideX, 0.5f);
    EXPECT_TRUE(board.CheckGameOver(beside));
    EXPECT_TRUE(board.CanTouchNote(run.Active(0)));
    EXPECT_TRUE(board.SpansAfterPendingTouches().front().finished);
    EXPECT_FALSE(board.Spans().front().finished);
    run.host.Input().Clear();

    const auto after = positions();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << nodes[i]->Name();
    }
}

class DualOrder : public ::testing::TestWithParam<bool> {};

TEST_P(DualOrder, BothHalvesCanBePlayedInEitherOrder) {
    const bool rightFirst = GetParam();
    BoardHarness run(
        {Tap(0.0f), Tap(1.0f, 1.0f, TileType::Dual), Tap(1.0f, 1.0f, TileType::Dual), Tap(2.0f)});
    run.StartRun();
    run.Touch(BoardHarness::Inside(run.Active(0)));
    NoteSimple& left = run.Active(1);
    NoteSimple& right = run.Active(2);
    // The halves of a pair lie at the same height, so neither has to be played before the other,
    // unlike two tiles in different rows.
    ASSERT_FLOAT_EQ(left.BoardY(), right.BoardY());
    run.Touch(BoardHarness::Inside(rightFirst ? right : left));
    run.Touch(BoardHarness::Inside(rightFirst ? left : right));
    EXPECT_TRUE(left.GetFinish());
    EXPECT_TRUE(right.GetFinish());
    EXPECT_EQ(run.Score(), 3);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
}

INSTANTIATE_TEST_SUITE_P(Orders, DualOrder, ::testing::Values(false, true), [](const auto& test) {
    return std::string(test.param ? "RightFirst" : "LeftFirst");
});

TEST(BoardRun, AWrongTapInALowerRowEndsTheRunWithTheRedTileOnThe272Grid) {
    // The single tile goes to column 0, the pair to columns 1 and 3 one row up.
    BoardHarness run({Tap(0.0f), Tap(1.0f, 1.0f, TileType::Dual), Tap(1.0f, 1.0f, TileType::Dual),
                      Tap(2.0f), Tap(3.0f)});
    int gameOvers = 0;
    run.gameplay.OnGameOver.Subscribe([&] { ++gameOvers; });
    run.StartRun();
    run.Touch(BoardHarness::Inside(run.Active(0)));
    NoteSimple& playedInColumn1 = run.Active(1);
    ASSERT_EQ(playedInColumn1.indexColumn, 1);
    run.Touch(BoardHarness::Inside(playedInColumn1));
    ASSERT_EQ(run.Score(), 2);

    // The background in that tile's row, at board x 100 (column 0's cell).
    run.Touch({100.0f, 1300.0f});
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::GameOver);
    EXPECT_EQ(run.achievements.Total("totalMiss"), 1);
    const NoteDie* red = run.Board().LastRedTile();
    ASSERT_NE(red, nullptr);
    EXPECT_FLOAT_EQ(red->LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(red->LocalPosition().y, 960.0f);
    EXPECT_EQ(red->VerticalScaleFactor(), 100);

    // 0.4 s in, the board scrolls so the lowest unplayed tile (the other half) sits on
    // the screen's bottom edge; the run ends 1.2 s after the tap.
    const float tappedAt = run.host.Clock().Time() - run.host.Clock().FrameSeconds();
    while (gameOvers == 0 && run.host.Clock().Time() - tappedAt < 3.0f) {
        run.Frame();
    }
    EXPECT_EQ(gameOvers, 1);
    // Each wait ends on the first frame at or after its time, so a frame late at most.
    EXPECT_NEAR(run.host.Clock().Time() - tappedAt, 1.2f, 2.5f / 60.0f);
    EXPECT_NEAR(run.Bottom(), 960.0f, 0.5f);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::GameOver);

    // Game over came about 1.2 s after the tap, so one more second passes the 2 s for which the
    // red tile stays.
    run.host.RunFor(1.0f);
    EXPECT_EQ(run.Board().RedTileCount(), 0u) << "the red tile goes after 2 s";
}

struct WrongTapCase {
    const char* name;
    engine::Vec2 board;
    bool gameOver;
};

// GoogleTest finds this by its name and argument type and uses it to print the case when a test
// fails, in place of raw bytes.
void PrintTo(const WrongTapCase& c, std::ostream* out) {
    *out << std::boolalpha << c.name << " {board (" << c.board.x << ", " << c.board.y
         << "), gameOver " << c.gameOver << "}";
}

class WrongTapTable : public ::testing::TestWithParam<WrongTapCase> {};

// The board is only asked, not touched, so no case affects a run. The lowest tile spans x 0 to 272
// and y 480 to 960. That makes 270 a hit and 273 a miss, puts 480.5 just above the start tile's
// top, and leaves 1200 in the empty stretch below 1444.
TEST_P(WrongTapTable, OnlyTheRowsOfTheSixLowestTilesCount) {
    const WrongTapCase& c = GetParam();
    // The first tile is alone in column 0 at 480; a second of silence lifts the
    // second tile to 1444 (484 units a second).
    std::vector<TileData> tiles{Tap(0.0f), Tap(2.0f)};
    for (int i = 3; i < 20; ++i) {
        tiles.push_back(Tap(static_cast<float>(i)));
    }
    BoardHarness run(tiles);
    run.StartRun();
    // The gap case depends on this height. If the silence were not turned into distance, the
    // second tile would begin at 960 and y 1200 would lie inside a row.
    ASSERT_NEAR(run.Active(1).BoardY(), 1444.0f, 0.01f);
    TouchCover touch;
    const engine::Vec2 pixel = run.Board().BoardToScreen(c.board);
    touch.position = {pixel.x, pixel.y, 0.0f};
    EXPECT_EQ(run.Board().CheckGameOver(touch), c.gameOver) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongTapTable,
    ::testing::Values(WrongTapCase{"on or below the start tile's top", {700.0f, 470.0f}, false},
                      WrongTapCase{
                          "in the lowest tile's row, another column", {700.0f, 700.0f}, true},
                      WrongTapCase{"within the tile's own span", {270.0f, 700.0f}, false},
                      WrongTapCase{"just right of the tile's span", {273.0f, 700.0f}, true},
                      WrongTapCase{"just above the start tile's top", {700.0f, 480.5f}, true},
                      WrongTapCase{"in the gap between rows", {700.0f, 1200.0f}, false}),
    tests::NamedCase());

TEST(BoardRun, RowsAboveTheSixLowestTilesNeverEndTheRun) {
    BoardHarness run(Singles(20));
    run.StartRun();
    // Two columns further, wrapping at four, is a cell the tile does not cover: from column 3 it
    // gives (3 + 2) % 4 = 1. Index 5 is the sixth tile from the bottom, the last whose row counts,
    // and index 6 is the first beyond it.
    const auto wrongCellOf = [&](std::size_t index) {
        const NoteSimple& tile = run.Active(index);
        const int column = (tile.indexColumn + 2) % 4;
        const engine::Vec2 pixel = run.Board().BoardToScreen(
            {tile_layout::ColumnX(column) + 136.0f, tile.BoardY() + 240.0f});
        TouchCover touch;
        touch.position = {pixel.x, pixel.y, 0.0f};
        return touch;
    };
    EXPECT_TRUE(run.Board().CheckGameOver(wrongCellOf(5)));
    EXPECT_FALSE(run.Board().CheckGameOver(wrongCellOf(6)));
    EXPECT_FALSE(run.Board().CheckGameOver(wrongCellOf(9)));
}

TEST(BoardRun, ABackgroundTapBelowTheStartTileTopDoesNothing) {
    BoardHarness run(Singles(20));
    run.StartRun();
    // Height 300 is under the start tile's top edge at 480, and the column is not the start tile's
    // own. The tap therefore hits plain background in the zone where wrong taps do not count.
    const int column = (run.Board().StartColumn() + 2) % 4;
    run.Touch({tile_layout::ColumnX(column) + 136.0f, 300.0f});
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
}

struct MissCase {
    const char* name;
    bool longTile;
    bool listen;
    float lastSafeBottom;
};

void PrintTo(const MissCase& c, std::ostream* out) {
    *out << std::boolalpha << c.name << " {longTile " << c.longTile << ", listen " << c.listen
         << ", lastSafeBottom " << c.lastSafeBottom << "}";
}

class MissTable : public ::testing::TestWithParam<MissCase> {};

// The limits relate to the tile's lower edge at 1440. A tap tile is missed once the screen's
// bottom is more than 480 above that edge and this long tile once it is more than 700 above, while
// listen mode plays a tile once the bottom is less than 200 below it. At the exact value nothing
// happens yet.
TEST_P(MissTable, ATileCountsAsMissedOnlyPastItsPassDistance) {
    const MissCase& c = GetParam();
    std::vector<TileData> tiles{Tap(0.0f), Tap(1.0f), c.longTile ? Long(2.0f, 1200) : Tap(2.0f),
                                Tap(5.0f)};
    BoardHarness run(tiles);
    engine::LogCapture log;
    if (c.listen) {
        run.gameplay.PrepareNewGame();
        run.Board().gameStarted = true;
        run.Board().PlayAutoGame();
    } else {
        run.StartRun();
        // The two lower tiles are played first, because moving the board up to the third tile's
        // limit would otherwise make one of them the missed tile.
        run.Touch(BoardHarness::Inside(run.Active(0)));
        run.Touch(BoardHarness::Inside(run.Active(1)));
    }
    NoteSimple& third = run.Active(2);
    ASSERT_FLOAT_EQ(third.BoardY(), 1440.0f);
    ASSERT_EQ(third.height, c.longTile ? 1210 : 480);

    // The camera is placed by hand and the update runs with zero time, so the board is judged at
    // exactly this height and not one frame's scroll further.
    run.SetBottom(c.lastSafeBottom);
    run.Board().ProcessUpdate(0.0f);
    EXPECT_FALSE(third.GetFinish()) << c.name;
    EXPECT_NE(run.gameplay.CurrentGameStage(), GameState::GameOver) << c.name;

    run.SetBottom(c.lastSafeBottom + 0.5f);
    run.Board().ProcessUpdate(0.0f);
    if (c.listen) {
        EXPECT_TRUE(third.GetFinish()) << "listen mode plays the tile itself";
        EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::AutoPlay);
        EXPECT_EQ(run.Score(), 0);
    } else {
        EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::GameOver) << c.name;
        EXPECT_TRUE(log.Contains("CurrentGameStage: Playing, gameplay.isHackAutoPlay: False"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MissTable,
                         ::testing::Values(MissCase{"a tap tile at 1440", false, false, 1920.0f},
                                           MissCase{"a long tile at 1440, 1210 tall", true, false,
                                                    2140.0f},
                                           MissCase{"listen mode", false, true, 1240.0f}),
                         tests::NamedCase());

TEST(BoardRun, AMissedTileScrollsBackBlinksAndEndsTheRun) {
    BoardHarness run(Singles(20));
    int gameOvers = 0;
    run.gameplay.OnGameOver.Subscribe([&] { ++gameOvers; });
    run.StartRun();
    NoteSimple& first = run.Active(0);
    while (run.gameplay.CurrentGameStage() == GameState::Playing) {
        run.Frame();
    }
    const float missedAt = run.host.Clock().Time();
    const float bottomAtMiss = run.Bottom();
    // The miss is noticed on the first frame past the limit, and the board moves 8 units a frame.
    // For the first tile at 480 the bottom is therefore above 960 and at most about 968.
    EXPECT_GT(bottomAtMiss, first.BoardY() + 480.0f);
    EXPECT_LE(bottomAtMiss, first.BoardY() + 480.0f + 8.01f);

    bool blinked = false;
    while (gameOvers == 0 && run.host.Clock().Time() - missedAt < 3.0f) {
        run.Frame();
        // The sprite is hidden in some frames only, so one look at the end could not tell. The
        // flag remembers that it was hidden at least once.
        blinked = blinked || !first.SpriteNode().ActiveSelf();
    }
    EXPECT_EQ(gameOvers, 1);
    EXPECT_NEAR(run.host.Clock().Time() - missedAt, 1.3f, 3.5f / 60.0f);
    EXPECT_NEAR(run.Bottom(), bottomAtMiss - 480.0f, 0.5f)
        << "the board scrolled back one pass distance";
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(first.IsClickable()) << "a continue can play the missed tile";
    // The blink may still be running when game over is raised. The extra half second lets it
    // finish, and the sprite must then be left visible.
    run.host.RunFor(0.5f);
    EXPECT_TRUE(first.SpriteNode().ActiveSelf()) << "shown for good after the blink";
}

TEST(BoardRun, ALongTileHeldToTheEndEarnsItsWholeWorth) {
    // Worth 3: 1 point at the press and 2 when the fill reaches the top.
    BoardHarness run({Tap(0.0f), Long(1.0f, 1440), Tap(4.0f), Tap(5.0f)});
    run.StartRun();
    run.Touch(BoardHarness::Inside(run.Active(0)));
    // The cast relies on the second tile having been made by Long, and the assertion after it
    // confirms this before any member of the long tile is used.
    auto& tile = static_cast<NoteMulti&>(run.Active(1));
    ASSERT_TRUE(tile.isLongNote);
    run.Down(BoardHarness::Inside(tile, 50.0f));
    EXPECT_EQ(run.Score(), 2);
    EXPECT_FLOAT_EQ(tile.cacheYHeight, 320.0f) << "a touch near the bottom fills from 320";
    EXPECT_TRUE(tile.ActiveIndicator().ActiveSelf());
    EXPECT_TRUE(tile.BlinkPlaying());
    EXPECT_EQ(run.Board().TouchEffects().InUseCount(), 1u) << "the finger glows";

    int frames = 0;
    // The limit of 600 frames is ten seconds of play, so a fill that never completes fails the
    // checks below and does not hang the test. The finger must be held in each frame for the fill
    // to go on.
    while (!tile.isMoveComplete && frames++ < 600) {
        run.Hold();
    }
    EXPECT_TRUE(tile.isMoveComplete);
    // The sum is 1 for the first tap tile, 1 for the press and 2 for the completed fill. The label
    // shows +3 because it gives the tile's whole worth and not just the last part.
    EXPECT_EQ(run.Score(), 4);
    EXPECT_TRUE(tile.ScoreLabel().ActiveSelf());
    EXPECT_EQ(tile.ScoreLabel().Text()->text, "+3");
    EXPECT_EQ(tile.headImage, 1);
    run.Up();
    EXPECT_EQ(run.Board().TouchEffects().InUseCount(), 0u);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
}

TEST(BoardRun, ALongTileReleasedHalfwayKeepsItsOnePoint) {
    BoardHarness run({Tap(0.0f), Long(1.0f, 1440), Tap(4.0f), Tap(5.0f)});
    run.StartRun();
    run.Touch(BoardHarness::Inside(run.Active(0)));
    auto& tile = static_cast<NoteMulti&>(run.Active(1));
    run.Down(BoardHarness::Inside(tile, 50.0f));
    // Holds until the fill has passed half the tile's height, far enough to show progress and
    // short of the top, where the other 2 points would be given.
    while (tile.cacheYHeight < 0.5f * static_cast<float>(tile.height)) {
        run.Hold();
    }
    run.Up();
    const float stoppedAt = tile.cacheYHeight;
    // The board keeps scrolling during this second, so the check shows that the fill follows the
    // finger and does not simply follow the board. The next tile is still within reach afterwards,
    // so no miss disturbs the stage.
    run.host.RunFor(1.0f);
    EXPECT_FALSE(tile.isMoveComplete);
    EXPECT_FLOAT_EQ(tile.cacheYHeight, stoppedAt) << "the fill stays where it stopped";
    EXPECT_FALSE(tile.ScoreLabel().ActiveSelf());
    EXPECT_EQ(run.Score(), 2);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing) << "no penalty";
}

TEST(BoardRun, TheFillStartsWhereTheFingerTouched) {
    BoardHarness run({Tap(0.0f), Long(1.0f, 1440), Tap(4.0f)});
    run.StartRun();
    run.Touch(BoardHarness::Inside(run.Active(0)));
    auto& tile = static_cast<NoteMulti&>(run.Active(1));
    run.Down(BoardHarness::Inside(tile, 600.0f));
    // The touch 600 units up fills to 760 at once, where the one at 50 units filled to 320. A late
    // press therefore has less left to hold.
    EXPECT_FLOAT_EQ(tile.cacheYHeight, 760.0f);
}

TEST(BoardRun, ListenModeScoresNothingUnlessHacked) {
    // A new board is built for each mode. Both play the tiles on their own and report AutoPlay,
    // and they differ in the tallies: the hacked run scores a point a tile and earns stars, the
    // plain one leaves score, display and stars at zero.
    for (const bool hack : {false, true}) {
        BoardHarness run(Singles(30));
        run.gameplay.PrepareNewGame();
        run.Board().gameStarted = true;
        if (hack) {
            run.Board().HackAutoPlay();
        } else {
            run.Board().PlayAutoGame();
        }
        EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::AutoPlay);
        EXPECT_TRUE(run.gameplay.Screen().hud.btnStopAutoPlay->ActiveSelf());
        EXPECT_TRUE(run.gameplay.Screen().board.particleBubble->ActiveSelf());
        // At about one tile a second, 25 seconds are enough for 20 tiles with room for the way to
        // the first one, and the song of 30 is long enough not to run out.
        run.host.RunFor(25.0f);
        EXPECT_GE(run.gameplay.State().numTileConsumed, 20) << "tiles play themselves";
        if (hack) {
            EXPECT_EQ(run.Score(), run.gameplay.State().numTileConsumed);
            EXPECT_GE(run.gameplay.State().currentNumStar, 1);
        } else {
            EXPECT_EQ(run.Score(), 0);
            EXPECT_EQ(run.gameplay.Screen().hud.lbScoreDisplay->GetText(), "0");
            EXPECT_EQ(run.gameplay.State().currentNumStar, 0);
        }
        int gameOvers = 0;
        // Subscribed just before the click, so the count belongs to the button alone. The event
        // arrives within Click itself, with no frame in between.
        run.gameplay.OnGameOver.Subscribe([&] { ++gameOvers; });
        run.gameplay.Screen().hud.btnStopAutoPlay->Click();
        EXPECT_EQ(gameOvers, 1);
        EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::GameOver);
    }
}

TEST(BoardRun, ListenModeFillsLongTilesByItself) {
    BoardHarness run({Tap(0.0f), Long(1.0f, 960), Tap(3.0f), Tap(4.0f)});
    run.gameplay.PrepareNewGame();
    run.Board().gameStarted = true;
    run.Board().PlayAutoGame();
    auto& tile = static_cast<NoteMulti&>(run.Active(1));
    while (!tile.GetFinish()) {
        run.Frame();
    }
    EXPECT_TRUE(tile.isActiveAuto);
    // From 320, and it may already have followed this frame's scroll.
    EXPECT_GE(tile.cacheYHeight, 320.0f);
    // The upper limit is the starting fill of 320 plus the 8 units the board scrolls in one frame,
    // with a little room for rounding.
    EXPECT_LE(tile.cacheYHeight, 328.01f);
    run.host.RunFor(2.0f);
    EXPECT_TRUE(tile.isMoveComplete);
    EXPECT_EQ(run.Score(), 0);
}

TEST(BoardRun, TheWinComesWhenTheLastTileIsFarBelowTheScreenNotAtTheTap) {
    // Three tiles, played twice for five stars.
    BoardHarness run(Singles(3));
    int wins = 0;
    run.gameplay.OnWinGame.Subscribe([&] { ++wins; });
    run.StartRun();
    simulation::Bot player(simulation::BotKind::Perfect, 1);
    float lastTop = 0.0f;
    // The total covers both rounds, 3 * 2 = 6 tiles, so the loop ends on the very last tap. The
    // assertions inside stop the test on a game over or after 60 seconds.
    while (run.gameplay.State().numTileConsumed < run.gameplay.GetTotalTitles()) {
        run.Frame(player.NextTouches(run.Board()));
        ASSERT_NE(run.gameplay.CurrentGameStage(), GameState::GameOver);
        ASSERT_LT(run.host.Clock().Time(), 60.0f);
    }
    const NoteSimple& last = *run.Board().ListNoteActive().back();
    // Read now, while the tile is still on the board: it is recycled before the win, and the
    // height is needed for the comparison after that.
    lastTop = last.BoardY() + static_cast<float>(last.height);
    EXPECT_EQ(wins, 0) << "not at the tap";
    EXPECT_TRUE(run.gameplay.State().isFinishAllTiles);

    float previousBottom = run.Bottom();
    float bottomBeforeThat = previousBottom;
    while (wins == 0 && run.host.Clock().Time() < 60.0f) {
        // Keeps the bottom edge from before the last frame and from the frame before that. When
        // the win arrives, the first must be past the limit and the second not yet, which pins the
        // recycling to one exact frame.
        bottomBeforeThat = previousBottom;
        previousBottom = run.Bottom();
        run.Frame(player.NextTouches(run.Board()));
    }
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::WinGame);
    // Recycled in the frame the bottom edge passed 400 below the top edge; won in the next.
    EXPECT_GT(previousBottom, lastTop + 400.0f);
    EXPECT_LE(bottomBeforeThat, lastTop + 400.0f);
    EXPECT_EQ(run.Score(), 6);
    EXPECT_EQ(run.gameplay.State().currentNumStar, 5);
    EXPECT_TRUE(run.Board().ListNoteActive().empty());
}

TEST(BoardRun, AnEmptySongEndsAsSoonAsItStarts) {
    BoardHarness run({});
    int wins = 0;
    run.gameplay.OnWinGame.Subscribe([&] { ++wins; });
    engine::LogCapture log;
    // There is no tile to play or recycle, so the win has to come from the start itself. StartRun
    // ends with the start tap, and no further frame is run before the checks.
    run.StartRun();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "The song has no tiles"));
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::WinGame);
}

TEST(BoardRun, PauseStopsTheBoardAndTheNextTapAfterTheReturnResumes) {
    BoardHarness run(Singles(30));
    run.StartRun();
    run.Touch(BoardHarness::Inside(run.Active(0)));
    run.gameplay.OnApplicationPause(true);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Paused);
    const float bottom = run.Bottom();
    run.host.RunFor(2.0f);
    EXPECT_FLOAT_EQ(run.Bottom(), bottom) << "the board stands still";

    run.gameplay.OnApplicationPause(false);
    // Coming back does not resume at once. After 0.45 s the run is still paused, and after 0.55 s
    // it waits in Continue, so the change falls around half a second.
    run.host.RunFor(0.45f);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Paused);
    run.host.RunFor(0.1f);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Continue);
    EXPECT_FLOAT_EQ(run.Bottom(), bottom);

    // One tap does two things here: it brings the run back to Playing and is then judged like any
    // other, so the second tile scores.
    run.Touch(BoardHarness::Inside(run.Active(1)));
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
    EXPECT_EQ(run.Score(), 2) << "the resuming tap plays the tile";
    EXPECT_GT(run.Bottom(), bottom);
}

TEST(BoardRun, AContinueAfterAMissReplaysTheMissedTile) {
    GameConfigModel config;
    // With one continue allowed, CanContinue must hold before it is used and fail after it, which
    // the end of the test checks.
    config.maxContinuePerGame = 1;
    BoardHarness run(Singles(30), config);
    bool over = false;
    run.gameplay.OnGameOver.Subscribe([&] { over = true; });
    run.StartRun();
    while (!over) {
        run.Frame();
    }
    NoteSimple& missed = run.Active(0);
    ASSERT_TRUE(run.gameplay.CanContinue());
    // The miss scrolled the board back by one pass distance, so the missed tile is on the screen
    // again and, still being clickable, is the next to play.
    run.gameplay.ContinueGame(false);
    run.host.RunFor(0.6f);
    ASSERT_EQ(run.gameplay.CurrentGameStage(), GameState::Continue);
    // A tap on the background resumes; the next tap plays the missed tile.
    const int column = (missed.indexColumn + 2) % 4;
    // In Playing a tap on this cell could end the run. In Continue it only resumes, even though it
    // lies beside the missed tile's column.
    run.Touch({tile_layout::ColumnX(column) + 136.0f, run.Bottom() + 20.0f});
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
    run.Touch(BoardHarness::Inside(missed, 60.0f));
    EXPECT_TRUE(missed.GetFinish());
    EXPECT_EQ(run.Score(), 1);
    EXPECT_EQ(run.gameplay.State().numContinue, 1);
    EXPECT_FALSE(run.gameplay.CanContinue());
}

TEST(BoardRun, ADiamondTileIsCollectedWithoutPoints) {
    BoardHarness run(Singles(30));
    run.StartRun();
    InGameUIController& board = run.Board();
    const NoteSimple& row = run.Active(2);
    // The y handed over is 1140 less than the board height the tile ends up at: the third row at
    // 1440 goes in as 300. The diamond then covers the tile of that row, two rows above the next
    // one to play.
    board.CreateNewNote(row.Data(), {0.0f, row.BoardY() - 1140.0f, 0.0f}, 99, row.indexColumn, 480,
                        true, BonusType::Diamond);
    NoteBonus& diamond = *board.ListBonusTiles().back();
    // The two tiles below are unplayed, yet the diamond can be taken: collecting it is outside the
    // bottom to top order and does not touch the score.
    run.Touch(BoardHarness::Inside(diamond));
    EXPECT_TRUE(diamond.GetFinish());
    EXPECT_EQ(run.Score(), 0);
    EXPECT_EQ(run.achievements.Total("pickDiamondInGame"), 1);
    auto& effect = run.host.Context().Get<DiamondEffectController>();
    EXPECT_EQ(effect.FlyingCount(), 1);
    // The flight takes less than 0.9 s, after which the effect must have let go of the diamond.
    // The later touch shows that a collected one is not counted again.
    run.host.RunFor(0.9f);
    EXPECT_EQ(effect.FlyingCount(), 0);
    run.Touch(BoardHarness::Inside(diamond));
    EXPECT_EQ(run.achievements.Total("pickDiamondInGame"), 1) << "collected once";
}

TEST(BoardRun, TheStateFollowsTheRunsEvents) {
    GameConfigModel config;
    config.maxContinuePerGame = 3;
    BoardHarness run(Singles(40), config);
    run.gameplay.PrepareNewGame();
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Initialized);
    run.gameplay.PauseGame();
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Paused);

    // StartRun prepares the run once more, so it starts from the paused state without a return
    // from the pause first.
    run.StartRun();
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
    run.Touch(BoardHarness::Inside(run.Active(0)));
    // A wrong tap: at once, and again when its sequence ends.
    const int column = (run.Active(1).indexColumn + 2) % 4;
    run.Touch({tile_layout::ColumnX(column) + 136.0f, run.Active(1).BoardY() + 200.0f});
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::GameOver);
    // The stage is GameOver from the tap on, but its sequence takes about 1.2 s. Waiting 1.3 s
    // gets past the end, where the stage is set again, and the continue below starts with no
    // sequence running.
    run.host.RunFor(1.3f);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::GameOver);
    EXPECT_FALSE(run.Board().GameOverSequenceRunning());

    run.gameplay.ContinueGame(false);
    run.host.RunFor(0.55f);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Continue);
    run.Touch({5.0f, run.Bottom() + 5.0f});
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);

    // Preparing a new game in the middle of a run needs no game over first and goes straight back
    // to Initialized.
    run.gameplay.PrepareNewGame();
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Initialized);
}

TEST(BoardRun, TheBoardFitsTheScreensWidth) {
    for (const auto& [width, height] :
         {std::pair{1080, 1920}, std::pair{1080, 2400}, std::pair{1536, 2048}}) {
        BoardHarness run(Singles(20), {}, 7, false, testing::Screen(width, height));
        run.gameplay.ResetGame();
        InGameUIController& board = run.Board();
        // The scale is 9:16 over the screen's own ratio. It gives 1 for 1080 x 1920, 1.25 for 1080
        // x 2400 and 0.75 for 1536 x 2048, so a tile is 480, 600 or 360 units long.
        const float scale = 0.5625f / (static_cast<float>(width) / static_cast<float>(height));
        EXPECT_FLOAT_EQ(board.Scale(), scale);
        const engine::Vec3 bottomRight = board.GetBottomPosition();
        EXPECT_NEAR(bottomRight.x, 1080.0f, 0.01f) << width << "x" << height;
        EXPECT_NEAR(bottomRight.y, 0.0f, 0.01f);
        EXPECT_NEAR(run.gameplay.State().tileLengthInUnit, 480.0f * scale, 0.01f);
        // A board point and the pixel a finger touches there lead back to the same point.
        const engine::Vec2 pixel = board.BoardToScreen({700.0f, 1300.0f});
        TouchCover touch;
        touch.position = {pixel.x, pixel.y, 0.0f};
        const engine::Vec3 back = board.GetRootPositionHit(touch);
        EXPECT_NEAR(back.x, 700.0f, 0.01f);
        EXPECT_NEAR(back.y, 1300.0f, 0.01f);
        EXPECT_NEAR(board.BoardToScreen({0.0f, 0.0f}).x, 0.0f, 0.01f);
        EXPECT_NEAR(board.BoardToScreen({1080.0f, 0.0f}).x, static_cast<float>(width), 0.05f);
    }
}

TEST(BoardRun, HitAreasFollowTheRunSpeedWhenATileIsPlaced) {
    BoardHarness run({Tap(0.0f), Long(1.0f, 960), Tap(3.0f)});
    run.gameplay.ResetGame();
    // The ratio is used when a tile is placed, so it has to be set before GenerateNextTile. Going
    // from 1 to 1.5 widens a tap tile's area by a fifth, from 322 to 386.4, and raises it from 680
    // to 800, the height the long tile has already at ratio 1.
    run.gameplay.SetSpeedRatio(1.0f);
    run.gameplay.GenerateNextTile();
    run.gameplay.GenerateNextTile();
    EXPECT_FLOAT_EQ(run.Active(0).Box().Size().x, 322.0f);
    EXPECT_FLOAT_EQ(run.Active(0).Box().Size().y, 680.0f);
    EXPECT_FLOAT_EQ(run.Active(0).Box().Offset().y, 290.0f);
    EXPECT_FLOAT_EQ(run.Active(1).Box().Size().y, 800.0f);
    run.gameplay.SetSpeedRatio(1.5f);
    run.gameplay.GenerateNextTile();
    EXPECT_NEAR(run.Active(2).Box().Size().x, 386.4f, 1e-3f);
    EXPECT_FLOAT_EQ(run.Active(2).Box().Size().y, 800.0f);
}

TEST(BoardRun, ATapInsideTheNextTileIsNotSwallowedByAPlayedTilesWiderHitArea) {
    // At twice the start speed a tap tile's hit area is 386.4 wide and reaches 330 units above
    // its top edge: it covers the lower part of the tile one row up in the next column.
    BoardHarness run(Singles(20));
    run.gameplay.ResetGame();
    run.gameplay.SetSpeedRatio(2.0f);
    run.gameplay.GenerateNextTile();  // column 0, y 480
    InGameUIController& board = run.Board();
    // The second tile is placed by hand to fix its column: it must sit right beside the first, one
    // row up, for the two hit areas to overlap. The height 960 goes in reduced by 1140.
    board.CreateNewNote(run.gameplay.State().listTilesData[1], {0.0f, 960.0f - 1140.0f, 0.0f}, 1, 1,
                        480, false, BonusType::Diamond);
    board.gameStarted = true;
    // The start tile is tapped directly. StartRun begins by preparing a new game, which would
    // replace the speed and the tiles set up here.
    run.Touch({board.StartObj().BoardX() + 136.0f, 240.0f});
    ASSERT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
    NoteSimple& played = run.Active(0);
    NoteSimple& next = run.Active(1);
    run.Touch(BoardHarness::Inside(played));
    ASSERT_TRUE(played.GetFinish());

    // Inside the next tile's body and hit area, and inside the played tile's hit area too.
    const engine::Vec2 point{300.0f, 1000.0f};
    // Makes sure the test means something: if the played tile's area did not cover the point, the
    // next tile would win without any contest.
    ASSERT_TRUE(played.Box().Contains(board.LineRoot().TransformPoint({point.x, point.y, 0.0f})));
    run.Touch(point);
    EXPECT_TRUE(next.GetFinish());
    EXPECT_EQ(run.Score(), 2);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
}

TEST(BoardRun, TheStartTapWinsWhereTheFirstTilesHitAreaReachesDownOverTheStartTile) {
    // The first tile sits in column 0; find a board whose start tile is in column 0 too.
    std::uint32_t seed = 1;
    // The start column depends on the seed, so boards are built and dropped until one has it in
    // column 0. The board built after the loop relies on the same seed giving the same column.
    while (BoardHarness(Singles(20), {}, seed).Board().StartColumn() != 0) {
        ++seed;
    }
    BoardHarness run(Singles(20), {}, seed);
    run.gameplay.PrepareNewGame();
    run.Board().gameStarted = true;
    // Gives the start tile time to become ready. StartRun cannot be used, because it would tap the
    // middle of the tile and not the contested edge.
    run.host.RunFor(0.6f);
    ASSERT_TRUE(run.Board().StartObj().IsClickable());
    // Just below the first tile, where its hit area (50 units under it) covers the start tile.
    const engine::Vec2 point{136.0f, 460.0f};
    ASSERT_TRUE(run.Active(0).Box().Contains(
        run.Board().LineRoot().TransformPoint({point.x, point.y, 0.0f})));
    run.Touch(point);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Playing);
    EXPECT_FALSE(run.Active(0).GetFinish()) << "the start tap plays no tile";
}

// A long tile of three rows, pressed near its bottom edge and held with `finger`.
struct HeldLongTile {
    explicit HeldLongTile(int holdingFinger)
        : run({Tap(0.0f), Long(1.0f, 1440), Tap(4.0f), Tap(5.0f), Tap(6.0f), Tap(7.0f)}),
          finger(holdingFinger) {
        run.StartRun();
        run.Touch(BoardHarness::Inside(run.Active(0)));
        tile = &static_cast<NoteMulti&>(run.Active(1));
        run.Down(BoardHarness::Inside(*tile, 50.0f), finger);
        // Twenty held frames get the fill under way, so the tests start from a tile that is partly
        // filled and far from complete.
        for (int i = 0; i < 20; ++i) {
            run.Hold(finger);
        }
    }
    // The finger lifts while the board ignores touches (a popup holds the input).
    void LoseTheRelease() {
        // Touches are ignored for just the frame in which the finger lifts. The board therefore
        // never learns of the release and goes on listing the tile as held by this finger.
        run.Board().canTouch = false;
        run.Up(finger);
        run.Board().canTouch = true;
    }

    BoardHarness run;
    int finger;
    NoteMulti* tile = nullptr;
};

TEST(BoardRun, ANewTouchOfAFingerWhoseReleaseWasLostNoLongerFillsItsOldTile) {
    HeldLongTile held(1);
    BoardHarness& run = held.run;
    held.LoseTheRelease();
    // Confirms that the release was really lost. Without the stale hold, the rest of the test
    // would pass without testing anything.
    ASSERT_EQ(run.Board().HeldTiles().count(1), 1u);
    const float fill = held.tile->cacheYHeight;

    // The same finger now taps and rests on the next tap tile.
    run.Down(BoardHarness::Inside(run.Active(2), 60.0f), 1);
    ASSERT_TRUE(run.Active(2).GetFinish());
    for (int i = 0; i < 30; ++i) {
        run.Hold(1);
    }
    // Finger 1 is held for thirty frames on another tile. Had the old entry stayed, these frames
    // would have filled the long tile as well. The score of 3 is the first tap, the press and the
    // new tap.
    EXPECT_FLOAT_EQ(held.tile->cacheYHeight, fill) << "the old hold ended with the new touch";
    EXPECT_FALSE(held.tile->BlinkPlaying());
    EXPECT_EQ(run.Board().TouchEffects().InUseCount(), 0u) << "its glow went back to the pool";
    EXPECT_EQ(run.Score(), 3);
}

TEST(BoardRun, ARecycledLongTileLeavesTheFingerThatStillHeldIt) {
    HeldLongTile held(9);
    BoardHarness& run = held.run;
    held.LoseTheRelease();
    simulation::Bot player(simulation::BotKind::Perfect, 1);
    const NoteMulti* tile = held.tile;
    // Looks the tile up by its address in the active list and does not read the object, since a
    // recycled one goes back to the pool and may be given out again.
    const auto onBoard = [&] {
        const auto& active = run.Board().ListNoteActive();
        return std::find(active.begin(), active.end(), tile) != active.end();
    };
    // The bot plays on until the long tile has left the board, with 30 seconds as the limit. The
    // old hold must disappear with it although finger 9 never reports a release.
    while (onBoard() && run.host.Clock().Time() < 30.0f) {
        run.Frame(player.NextTouches(run.Board()));
        ASSERT_NE(run.gameplay.CurrentGameStage(), GameState::GameOver);
    }
    ASSERT_FALSE(onBoard());
    EXPECT_EQ(run.Board().HeldTiles().count(9), 0u)
        << "a pooled object must not be filled by an old finger";
    EXPECT_EQ(run.Board().TouchEffects().InUseCount(), 0u);
}

TEST(BoardRun, AHeldLongTileDoesNotFillWhileTheBoardStandsStill) {
    for (const GameState still : {GameState::Paused, GameState::GameOver}) {
        HeldLongTile held(0);
        BoardHarness& run = held.run;
        const int score = run.Score();
        // The stage is set directly, without a pause or a wrong tap, so only the standing board is
        // under test and no scroll back or timer joins in.
        run.gameplay.SetGameState(still);
        run.Hold();  // the scroll of the last moving frame still counts
        const float fill = held.tile->cacheYHeight;
        // Three hundred frames are five seconds. At 8 units a frame that would be 2400 units, more
        // than this three row tile needs, so a fill that went on would be complete by now.
        for (int i = 0; i < 300; ++i) {
            run.Hold();
        }
        EXPECT_FLOAT_EQ(held.tile->cacheYHeight, fill) << GameStateName(still);
        EXPECT_FALSE(held.tile->isMoveComplete) << GameStateName(still);
        EXPECT_EQ(run.Score(), score) << "no points while the board stands still";
    }
}

TEST(BoardRun, AResetDropsAPendingReturnFromThePause) {
    BoardHarness run(Singles(30));
    run.StartRun();
    run.gameplay.OnApplicationPause(true);
    // Leaves the delayed return of about half a second pending. The new game is prepared before it
    // is due, and the full second below passes its time, so a return that survived would show up
    // as Continue.
    run.gameplay.OnApplicationPause(false);
    run.gameplay.PrepareNewGame();
    run.host.RunFor(1.0f);
    EXPECT_EQ(run.gameplay.CurrentGameStage(), GameState::Initialized)
        << "the new run waits for its start tap";
}

TEST(BoardRun, AResetReturnsTheGlowsOfTilesStillHeld) {
    HeldLongTile held(3);
    BoardHarness& run = held.run;
    held.LoseTheRelease();
    // One glow is still out because the release was lost. The reset must return it and clear the
    // held tiles, as no lift will come to do it.
    ASSERT_EQ(run.Board().TouchEffects().InUseCount(), 1u);
    run.gameplay.PrepareNewGame();
    EXPECT_EQ(run.Board().TouchEffects().InUseCount(), 0u);
    EXPECT_TRUE(run.Board().HeldTiles().empty());
}

}  // namespace
}  // namespace vandor::keyfall

namespace vandor::keyfall {
namespace {

// Matches a part of the name, so whatever stands before the folder or after the key does not
// matter. The record covers the whole run, which is why the low note is checked for absence first.
bool Sounded(const backends::headless::RecordingSoundOutput& sound, const std::string& key) {
    for (const auto& play : sound.Plays()) {
        if (play.name.find("Piano/" + key) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(BoardRun, ATapSoundsItsNotesAndAGameOverSoundsTheLowC) {
    BoardHarness run({Tap(0.0f), Tap(1.0f), Tap(2.0f)});
    KEYFALL_SKIP_WITHOUT_PIANO_SAMPLES();
    auto& piano = run.host.Context().Get<MidiPlayer>();
    piano.Initialize();
    // Loading goes on over several frames, so the host is stepped until the piano is ready. A tap
    // before that could not be relied on to sound.
    while (!piano.IsInitialized()) {
        run.host.Step();
    }
    run.StartRun();
    run.Touch(BoardHarness::Inside(run.Active(0)));
    // One more frame after the tap before the record is read, and the same again after the miss.
    // The tap tiles carry note 60, so that key must be heard and 36 must not.
    run.Frame();
    EXPECT_TRUE(Sounded(run.host.Sound(), "60"));
    EXPECT_FALSE(Sounded(run.host.Sound(), "36"));
    // Nothing is tapped any more, so the board scrolls until the second tile is missed and the
    // stage leaves Playing.
    while (run.gameplay.CurrentGameStage() == GameState::Playing) {
        run.Frame();
    }
    run.Frame();
    EXPECT_TRUE(Sounded(run.host.Sound(), "36")) << "the missed tile's game-over note";
}

}  // namespace
}  // namespace vandor::keyfall
