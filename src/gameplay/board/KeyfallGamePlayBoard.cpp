// The reset before a run and the placement of tiles of KeyfallGamePlay.

#include <random>

#include "engine/core/Log.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/TileLayout.h"
#include "records/Counter.h"

namespace vandor::keyfall {

void KeyfallGamePlay::ResetGame() {
    // The board's tiles and controller exist only once Initialize has run.
    if (!isInit) {
        engine::Log::Warning("ResetGame called before Initialize; the board is left as it is");
        return;
    }
    context_.Get<Counter>().Clear();
    speedRamp_.Stop();
    isIncreasingSpeed = false;
    // A return from the background still waiting must not resume the new run before its start tap.
    continueWait_.Stop();

    isListenThisSong = false;
    layout_.hud.btnStopAutoPlay->SetActive(false);

    speedTableNotes.assign(kSpeedTableNotes.begin(), kSpeedTableNotes.end());
    RecordView& stars = *layout_.hud.recordviewStars;
    if (stars.ActiveInHierarchy()) {
        stars.ShowNumRecord(0, true);
    }
    currentNumStar = 0;
    tileRowHeight = normalTileHeightScreenRatio169;

    ApplyStarRecords();

    numTileGenerated = 0;
    numTileConsumed = 0;
    numContinue = 0;
    diamondDropped = 0;

    ShowScore(0);

    auto& board = layout_.board;
    board.particleSnow->Stop();
    board.particleSnow->SetActive(false);
    board.particleBubble->Stop();
    board.particleBubble->SetActive(false);
    const auto& song = currentLevelData.songData;
    const std::string title = song ? song->name : std::string{};
    const int best = song ? services_.highScores.GetHighScore(song->storeID, ScoreType::Score) : 0;
    layout_.hud.infoTile->SetSongInfo(title, best);

    layout_.hud.progressBar->SetValue(0.0f);
    lastDualTileIndex = -1;

    ApplyStartSpeed();

    layout_.hud.tilesContainer->SetActive(true);
    isFinishAllTiles = false;

    context_.Get<InGameUIController>().ResetForNewGame(tryUseSkin);
}

void KeyfallGamePlay::PrepareNewGame() {
    if (!isInit) {
        engine::Log::Warning("PrepareNewGame called before Initialize; no run is prepared");
        return;
    }
    ResetGame();
    if (listTilesData.empty()) {
        engine::Log::Warning("The song has no tiles; its run ends as soon as it starts");
    }
    for (int i = 0; i < 12; ++i) {
        GenerateNextTile();
    }
    loadingWait_.Start(context_.Routines(), StartTileLoadingWait());
}

engine::Routine KeyfallGamePlay::StartTileLoadingWait() {
    NoteStart& start = StartTile();
    start.SetLoading(true);
    co_await engine::WaitSeconds{0.5f};
    if (context_.Platform().device.IsNetworkReachable()) {
        co_await engine::WaitSeconds{0.5f};
    }
    start.SetLoading(false);
}

int KeyfallGamePlay::RandomColumnAfter(int lastColumn) {
    std::uniform_int_distribution<int> anyColumn(0, TILE_COLUMN - 1);
    const int column = anyColumn(random_);
    if (column != lastColumn) {
        return column;
    }
    // Never the same column twice in a row; the shift makes the choice uneven.
    std::uniform_int_distribution<int> shift(1, 2);
    return (column + shift(random_)) % TILE_COLUMN;
}

void KeyfallGamePlay::GenerateNextTile() {
    const int count = static_cast<int>(listTilesData.size());
    if (count == 0) {
        // An empty song counts as fully placed, so its run ends with the first board update
        // instead of scrolling over nothing for ever.
        if (!isFinishAllTiles) {
            engine::Log::Info("FULL TILES");
        }
        isFinishAllTiles = true;
        return;
    }
    if (numTileGenerated >= totalTilesToReach5Star) {
        // Asked again on every later board update: the line goes out once.
        if (!isFinishAllTiles) {
            engine::Log::Info("FULL TILES");
        }
        isFinishAllTiles = true;
        return;
    }
    const int index = numTileGenerated % count;
    zz_rest_distance =
        index == 0 && numTileGenerated != 0 ? static_cast<int>(tile_layout::kRestDistance) : 0;
    PlaceTile(listTilesData[static_cast<std::size_t>(index)]);
}

void KeyfallGamePlay::PlaceTile(TileData& tile) {
    auto& controller = context_.Get<InGameUIController>();
    int column = 0;
    float y = static_cast<float>(tile_layout::kTileHeight);
    NoteSimple* last = numTileGenerated == 0 ? nullptr : controller.GetLastNoteGenerate();
    if (last != nullptr) {
        const TileData& previous = last->Data();
        const bool secondHalf = previous.subType == TileType::Dual &&
                                tile.subType == TileType::Dual &&
                                numTileGenerated - lastDualTileIndex > 1;
        if (secondHalf) {
            lastDualTileIndex = numTileGenerated;
            column = (lastGeneratedTileColumn + 2) % TILE_COLUMN;
            y = last->BoardY() + static_cast<float>(zz_rest_distance);
        } else {
            if (tile.subType == TileType::Dual || previous.subType == TileType::Dual) {
                column = (lastGeneratedTileColumn + 1) % TILE_COLUMN;
            } else {
                column = RandomColumnAfter(lastGeneratedTileColumn);
            }
            const float gap =
                tile_layout::GapForSilence(previous.startTime + previous.duration, tile.startTime,
                                           baseLocalRunSpeed, MINIMUM_TIME_DIFFERENT);
            y = last->BoardY() + static_cast<float>(last->height) +
                static_cast<float>(zz_rest_distance) + gap;
        }
    }
    lastGeneratedTileColumn = column;

    int height = tileRowHeight;
    if (tile.type == TileType::LongNote) {
        tile.score = tile_layout::LongTileScore(tile.durationInTicks, ticksPerTile);
        height = tile_layout::LongTileHeight(tile.durationInTicks, ticksPerTile, tileRowHeight);
    } else {
        tile.score = 1;
    }

    const bool diamond = ShouldDropDiamond(tile);
    controller.CreateNewNote(tile, {0.0f, y - tile_layout::kFixStartHeight, 0.0f}, numTileGenerated,
                             column, height, diamond, BonusType::Diamond);
    ++numTileGenerated;
}

}  // namespace vandor::keyfall
