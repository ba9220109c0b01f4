// The reset before a run and the placement of tiles of KeyfallGamePlay.

#include <random>

#include "engine/core/Log.h"
#include "engine/math/RandomDraw.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/TileLayout.h"
#include "gameplay/run/Counter.h"

namespace vandor::keyfall {

// Brings the run's state back to its start before the controller resets the board. The order of
// calls matters to listen mode: the flag is cleared here, so StartListening has to come after this
// method or PrepareNewGame.
void KeyfallGamePlay::ResetGame() {
    // The board's tiles and controller exist only once Initialize has run.
    if (!state_.isInit) {
        engine::Log::Warning("ResetGame called before Initialize; the board is left as it is");
        return;
    }
    context_.Get<Counter>().Clear();
    speedRamp_.Stop();
    state_.isIncreasingSpeed = false;
    // A return from the background still waiting must not resume the new run before its start tap.
    continueWait_.Stop();

    state_.isListenThisSong = false;
    hud_.ShowStopAutoPlay(false);

    state_.speedTableNotes.assign(kSpeedTableNotes.begin(), kSpeedTableNotes.end());
    hud_.ResetStars();
    state_.currentNumStar = 0;
    state_.tileRowHeight = state_.normalTileHeightScreenRatio169;

    ApplyStarRecords();

    state_.numTileGenerated = 0;
    state_.numTileConsumed = 0;
    state_.numContinue = 0;
    state_.diamondDropped = 0;

    // Without a song the hud gets an empty title and a best score of 0, and the high scores are
    // not asked.
    const auto& song = state_.currentLevelData.songData;
    const std::string title = song ? song->name : std::string{};
    const int best = song ? services_.highScores.GetHighScore(song->storeID, ScoreType::Score) : 0;
    hud_.ResetForRun(title, best);
    // With -1, tile 1 can already be the second half of a pair, as 1 - (-1) = 2 passes the "> 1"
    // test in PlaceTile; 0 would fail it.
    state_.lastDualTileIndex = -1;

    ApplyStartSpeed();

    hud_.ShowTileHint(true);
    state_.isFinishAllTiles = false;

    context_.Get<InGameUIController>().ResetForNewGame(state_.tryUseSkin);
}

void KeyfallGamePlay::PrepareNewGame() {
    if (!state_.isInit) {
        engine::Log::Warning("PrepareNewGame called before Initialize; no run is prepared");
        return;
    }
    ResetGame();
    if (state_.listTilesData.empty()) {
        engine::Log::Warning("The song has no tiles; its run ends as soon as it starts");
    }
    // Fills the board ahead of the start tap. If the run has only 5 tiles, five calls place them
    // and the other seven just mark the run as fully placed.
    for (int i = 0; i < 12; ++i) {
        GenerateNextTile();
    }
    loadingWait_.Start(context_.Routines(), StartTileLoadingWait());
}

// The start tile shows as loading for 0.5 s offline and 1 s online; the network is checked after
// the first wait, not at the start.
engine::Routine KeyfallGamePlay::StartTileLoadingWait() {
    NoteStart& start = StartTile();
    start.SetLoading(true);
    co_await engine::WaitSeconds{0.5f};
    if (context_.Platform().device.IsNetworkReachable()) {
        co_await engine::WaitSeconds{0.5f};
    }
    start.SetLoading(false);
}

// After column 1, column 0 comes up with chance 1/4 and columns 2 and 3 with 3/8 each, because a
// repeated 1 is shifted by 1 or 2. A repeat costs a second draw, so changing the draws here alters
// every later choice made from the same seed.
int KeyfallGamePlay::RandomColumnAfter(int lastColumn) {
    const int column = engine::DrawInt(random_, 0, TILE_COLUMN - 1);
    if (column != lastColumn) {
        return column;
    }
    // Never the same column twice in a row; the shift makes the choice uneven.
    return (column + engine::DrawInt(random_, 1, 2)) % TILE_COLUMN;
}

void KeyfallGamePlay::GenerateNextTile() {
    const int count = static_cast<int>(state_.listTilesData.size());
    if (count == 0) {
        // An empty song counts as fully placed, so its run ends with the first board update
        // instead of scrolling over nothing for ever.
        if (!state_.isFinishAllTiles) {
            engine::Log::Info("FULL TILES");
        }
        state_.isFinishAllTiles = true;
        return;
    }
    if (state_.numTileGenerated >= state_.totalTilesToReach5Star) {
        // Asked again on every later board update: the line goes out once.
        if (!state_.isFinishAllTiles) {
            engine::Log::Info("FULL TILES");
        }
        state_.isFinishAllTiles = true;
        return;
    }
    // The song repeats until the run's total is placed: with 100 tiles, number 100 wraps to index
    // 0 and gets the rest distance, while number 101 gets none. The very first tile has no rest
    // either. PlaceTile reads this value, so it is set first.
    const int index = state_.numTileGenerated % count;
    state_.zz_rest_distance = index == 0 && state_.numTileGenerated != 0
                                  ? static_cast<int>(tile_layout::kRestDistance)
                                  : 0;
    PlaceTile(state_.listTilesData[static_cast<std::size_t>(index)]);
}

// Writes the score into the song's own tile record, then places the tile relative to the last one
// generated. The first tile has no predecessor and takes column 0 at one tile height.
void KeyfallGamePlay::PlaceTile(TileData& tile) {
    auto& controller = context_.Get<InGameUIController>();
    int column = 0;
    float y = static_cast<float>(tile_layout::kTileHeight);
    NoteSimple* last = state_.numTileGenerated == 0 ? nullptr : controller.GetLastNoteGenerate();
    if (last != nullptr) {
        const TileData& previous = last->Data();
        // Pairs dual tiles two by two: if tiles 0 to 3 are all dual, tile 1 closes the first pair,
        // tile 2 fails the test (2 - 1 = 1) and opens a new row, and tile 3 closes that one.
        const bool secondHalf = previous.subType == TileType::Dual &&
                                tile.subType == TileType::Dual &&
                                state_.numTileGenerated - state_.lastDualTileIndex > 1;
        if (secondHalf) {
            state_.lastDualTileIndex = state_.numTileGenerated;
            // The second half shares its partner's row, two columns over: 1 goes with 3, and 3
            // with 1.
            column = (state_.lastGeneratedTileColumn + 2) % TILE_COLUMN;
            y = last->BoardY() + static_cast<float>(state_.zz_rest_distance);
        } else {
            // Next to a dual tile the column just moves on by one, without a random draw. The new
            // row starts at the top edge of the last tile, plus any rest and the gap for the
            // silence between the two notes.
            if (tile.subType == TileType::Dual || previous.subType == TileType::Dual) {
                column = (state_.lastGeneratedTileColumn + 1) % TILE_COLUMN;
            } else {
                column = RandomColumnAfter(state_.lastGeneratedTileColumn);
            }
            const float gap =
                tile_layout::GapForSilence(previous.startTime + previous.duration, tile.startTime,
                                           state_.baseLocalRunSpeed, state_.MINIMUM_TIME_DIFFERENT);
            y = last->BoardY() + static_cast<float>(last->height) +
                static_cast<float>(state_.zz_rest_distance) + gap;
        }
    }
    state_.lastGeneratedTileColumn = column;

    int height = state_.tileRowHeight;
    if (tile.type == TileType::LongNote) {
        tile.score = tile_layout::LongTileScore(tile.durationInTicks, state_.ticksPerTile);
        height = tile_layout::LongTileHeight(tile.durationInTicks, state_.ticksPerTile,
                                             state_.tileRowHeight);
    } else {
        tile.score = 1;
    }

    const bool diamond = ShouldDropDiamond(tile);
    // y stays in the units of BoardY, which the next tile builds on; the start height is taken off
    // only for the spawn position.
    controller.CreateNewNote(tile, {0.0f, y - tile_layout::kFixStartHeight, 0.0f},
                             state_.numTileGenerated, column, height, diamond, BonusType::Diamond);
    // Raised last, because the code above uses the count as this tile's zero-based index.
    ++state_.numTileGenerated;
}

}  // namespace vandor::keyfall
