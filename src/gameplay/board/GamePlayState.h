/*
 * Groups the values of a run as plain data without methods; the default initialisers make a newly
 * built object a complete starting state, with a run speed of 0.75, counters at zero and empty
 * vectors.
 */
#pragma once

#include <array>
#include <vector>

#include "gameplay/run/GameState.h"
#include "records/LevelDataModel.h"
#include "records/TileData.h"

namespace vandor::keyfall {

// Everything a run of the gameplay component has reached, by the names the
// game has always used. Read through KeyfallGamePlay::State(); only the
// component changes it.
struct GamePlayState {
    static constexpr float kDefaultTickTolerance = 0.125f;

    bool isHackAutoPlay = false;
    // Not a win by itself: the board calls WinGame only once this is set and its list of active
    // tiles is empty too.
    bool isFinishAllTiles = false;
    int normalTileHeightScreenRatio169 = 484;
    int tileRowHeight = 480;
    float tileLengthInUnit = 0.0f;
    int numTileGenerated = 0;
    int lastDualTileIndex = -1;
    int lastGeneratedTileColumn = 0;
    int numTileConsumed = 0;
    int ticksPerTile = 96;
    int denominator = 2;
    float tickTolerance = kDefaultTickTolerance;
    int minTickPerTile = 0;
    int maxTickPerTile = 0;
    float baseRunSpeed = 0.75f;
    float currentRunSpeed = 0.75f;
    float maxRunSpeed = 3.0f;
    float speedAfterContinue = 2.0f;
    float baseLocalRunSpeed = 0.0f;
    bool isIncreasingSpeed = false;
    float targetSpeed = 0.0f;
    float speedModifier = 1.0f;
    float speedRatio = 0.0f;
    std::vector<float> speedTableNotes;
    LevelDataModel currentLevelData;
    GameState currentState = GameState::Invalid;
    std::vector<TileData> listTilesData;
    std::array<int, 6> starRecords{};
    int currentNumStar = 0;
    int numContinue = 0;
    int diamondDropped = 0;
    // Handed to the board's miss and due-tile checks; while set, the board itself presses the
    // tiles the scroll reaches, with finger 0's record.
    bool isListenThisSong = false;
    float MINIMUM_TIME_DIFFERENT = 0.05f;
    bool isInit = false;
    int totalTilesToReach5Star = 0;
    bool tryUseSkin = false;
    int zz_rest_distance = 0;
};

}  // namespace vandor::keyfall
