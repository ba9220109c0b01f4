// Run speed, stars and continues of KeyfallGamePlay.

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/RandomDraw.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/StarRecords.h"
#include "gameplay/run/Counter.h"

namespace vandor::keyfall {

// Multiplies world units per tile, tiles per second and the speed modifier: 4 tiles per second at
// 2 units per tile and a modifier of 0.75 give 6 units per second. It needs the tile length that
// ApplyStartSpeed measures.
float KeyfallGamePlay::ConvertTilePerSec2Speed(float tilesPerSecond) const {
    return state_.tileLengthInUnit * tilesPerSecond * state_.speedModifier;
}

void KeyfallGamePlay::IncreaseGameSpeed(float startSpeed, float target, float duration,
                                        float timeStep) {
    // A time step above zero and no longer than the duration also means the duration is above
    // zero, so SpeedRamp cannot divide by zero.
    if (timeStep > duration || timeStep <= 0.0f || duration < 0.0f) {
        engine::Log::Warning(
            "Invalid arguments when trying to increase game speed. Duration: {}, TimeStep: {}",
            duration, timeStep);
        return;
    }
    // Callers may store a target above the maximum; the cap is applied here, so state_.targetSpeed
    // can be higher than the speed a ramp aims for.
    const float capped = std::min(target, state_.maxRunSpeed);
    if (capped <= startSpeed) {
        // A ramp never lowers the speed.
        state_.isIncreasingSpeed = false;
        return;
    }
    speedRamp_.Start(context_.Routines(), SpeedRamp(startSpeed, capped, duration, timeStep));
}

// Waits one time step, then raises the speed by a fixed amount, until the target is reached.
// isIncreasingSpeed stays true during holds as well, which keeps TryIncreaseSpeed from starting
// another ramp over this one.
engine::Routine KeyfallGamePlay::SpeedRamp(float startSpeed, float target, float duration,
                                           float timeStep) {
    state_.isIncreasingSpeed = true;
    // Going from 10 to 16 in 3 seconds with a 0.1 second step adds 0.2 each time, about 30 steps.
    // The last step may land slightly above the target.
    const float step = (target - startSpeed) / duration * timeStep;
    state_.currentRunSpeed = startSpeed;
    while (state_.currentRunSpeed < target) {
        co_await engine::WaitSeconds{timeStep};
        // Before the first tap, while paused and after a game over the ramp holds.
        if (state_.currentState == GameState::Playing) {
            state_.currentRunSpeed += step;
            // The ratio is relative to the base speed, which already contains the modifier, so the
            // modifier is multiplied back in: at base speed the ratio equals the modifier.
            state_.speedRatio = state_.currentRunSpeed / state_.baseRunSpeed * state_.speedModifier;
        }
    }
    state_.isIncreasingSpeed = false;
}

// Awards at most one star per call, then starts a ramp if the speed is below what the star count
// calls for. The star comes first so that a new one affects the speed in the same call.
void KeyfallGamePlay::TryIncreaseSpeed() {
    if (state_.currentNumStar < 5) {
        const auto star = static_cast<std::size_t>(state_.currentNumStar);
        // The next star is due from its own threshold up to, but not including, the following one.
        // With thresholds 20 and 50 and no stars yet, 20 to 49 consumed tiles qualify.
        if (state_.starRecords[star] <= state_.numTileConsumed &&
            state_.numTileConsumed < state_.starRecords[star + 1]) {
            state_.currentNumStar = context_.Get<Counter>().Count(Counter::KeyStar, 1);
            ShowRecordProgress(state_.currentNumStar);
        }
    }
    if (!state_.isIncreasingSpeed && state_.currentRunSpeed < state_.maxRunSpeed &&
        state_.currentNumStar >= 1) {
        // Star counts past the end of the speed table use its last entry. Entry 0 is the starting
        // speed, so one star reads entry 1.
        const auto index = static_cast<std::size_t>(std::min<int>(
            state_.currentNumStar, static_cast<int>(state_.speedTableNotes.size()) - 1));
        state_.targetSpeed = state_.baseRunSpeed * state_.speedTableNotes[index];
        // Once the current speed has reached this star's target, IncreaseGameSpeed returns without
        // a ramp, so repeated calls change nothing until the next star.
        IncreaseGameSpeed(state_.currentRunSpeed, state_.targetSpeed, 3.0f, 0.1f);
    }
}

void KeyfallGamePlay::TileFinished() {
    ++state_.numTileConsumed;
    // A total of zero shows a full bar instead of dividing by zero. The fraction passes 1 when
    // play goes on beyond the total; the HUD clamps it.
    const float progress = state_.totalTilesToReach5Star > 0
                               ? static_cast<float>(state_.numTileConsumed) /
                                     static_cast<float>(state_.totalTilesToReach5Star)
                               : 1.0f;
    hud_.ShowProgress(progress);
}

// Returns -1 for an index outside the thresholds. For a valid index the result is zero or less
// once that threshold has been reached.
int KeyfallGamePlay::GetNumTileTillNextStar(int currentStar) const {
    if (currentStar < 0 || currentStar >= static_cast<int>(state_.starRecords.size())) {
        return -1;
    }
    return state_.starRecords[static_cast<std::size_t>(currentStar)] - state_.numTileConsumed;
}

bool KeyfallGamePlay::CanContinue() const {
    if (state_.currentState == GameState::AutoPlay) {
        return false;
    }
    // With a limit of 2, a run may continue at counts 0 and 1 but not at 2.
    return state_.numContinue < services_.Config().maxContinuePerGame;
}

// Returning from a pause costs no continue and keeps the speed; only a continue after the run
// ended is counted and may slow the song.
void KeyfallGamePlay::ContinueGame(bool afterPausing) {
    if (!afterPausing) {
        ++state_.numContinue;
        if (state_.currentRunSpeed > state_.speedAfterContinue) {
            // Drops to the continue speed and climbs back over 5 seconds in 0.1 second steps. The
            // ramp holds until the state is Playing, so the wait below uses up none of the climb.
            IncreaseGameSpeed(state_.speedAfterContinue, state_.targetSpeed, 5.0f, 0.1f);
        }
    }
    continueWait_.Start(context_.Routines(), ContinueAfterWait());
}

engine::Routine KeyfallGamePlay::ContinueAfterWait() {
    co_await engine::WaitSeconds{0.5f};
    state_.currentState = GameState::Continue;
}

void KeyfallGamePlay::ShowRecordProgress(int stars) {
    // Trial skins show no stars, and ShowStars would make the row visible again, so this must
    // return before it.
    if (state_.tryUseSkin) {
        hud_.HideStarRowInTrial();
        return;
    }
    hud_.ShowStars(stars);
}

// Call once per tile: a true result also uses up one diamond of the run's allowance. The random
// draw comes last, so tiles ruled out earlier take no number from the generator.
bool KeyfallGamePlay::ShouldDropDiamond(const TileData& tile) {
    const GameConfigModel& config = services_.Config();
    if (state_.currentState != GameState::Playing) {
        return false;
    }
    // No diamonds during the first pass through the song: with 200 tiles in the list, the
    // generated count must be at least 201.
    if (state_.numTileGenerated <= static_cast<int>(state_.listTilesData.size())) {
        return false;
    }
    if (tile.subType == TileType::Dual || state_.diamondDropped >= config.maxDiamondPerGame) {
        return false;
    }
    if (state_.currentRunSpeed < config.speedToDropDiamond ||
        context_.Get<Counter>().GetQuantity(Counter::KeyScore) < config.scoreToDropDiamond) {
        return false;
    }
    // Uniform over the closed range [0, 1.001].
    if (engine::DrawFloat(random_, 0.0f, std::nextafter(1.001f, 2.0f)) > config.diamondChance) {
        return false;
    }
    ++state_.diamondDropped;
    return true;
}

// Thresholds depend on the number of tiles, so the tile list must be filled before this runs.
// TryIncreaseSpeed reads the thresholds and TileFinished the total.
void KeyfallGamePlay::ApplyStarRecords() {
    const StarRecords records =
        ComputeStarRecords(static_cast<int>(state_.listTilesData.size()), state_.tryUseSkin);
    state_.starRecords = records.thresholds;
    state_.totalTilesToReach5Star = records.totalTiles;
    if (state_.tryUseSkin) {
        hud_.HideStarsAndScore();
    }
}

void KeyfallGamePlay::ApplyStartSpeed() {
    const auto& marks = layout_.board.tileMarkArray;
    // The first mark must lie above the second for a positive length, and the speeds below all
    // depend on it.
    state_.tileLengthInUnit = marks[0]->WorldPosition().y - marks[1]->WorldPosition().y;
    const float tilesPerSecond =
        TilesPerSecond(state_.currentLevelData.BPM, state_.currentLevelData.tickPerQuarterNote,
                       state_.denominator, state_.ticksPerTile);

    // New players get a gentler song.
    if (context_.Platform().preferences.GetInt(kTimePlayInGameKey, 0) <= 9 &&
        state_.speedModifier >= 1.0f) {
        // Assigned, not multiplied, so repeated starts do not slow the song further; a modifier
        // already below 1 is kept.
        state_.speedModifier = 0.75f;
    }
    state_.baseRunSpeed = tilesPerSecond * state_.tileLengthInUnit * state_.speedModifier;
    state_.currentRunSpeed = state_.baseRunSpeed * state_.speedTableNotes[0];
    // The same speed measured with the row height instead of the world distance between marks.
    state_.baseLocalRunSpeed =
        tilesPerSecond * static_cast<float>(state_.tileRowHeight) * state_.speedModifier;
    // Gives ContinueGame a speed to climb back to when no star has set a target yet.
    state_.targetSpeed = state_.currentRunSpeed;

    // A fast song starts at the continue speed and climbs once play begins; the
    // climb is capped by the last run's top speed.
    if (state_.currentRunSpeed >= state_.speedAfterContinue) {
        IncreaseGameSpeed(state_.speedAfterContinue, state_.currentRunSpeed, 3.0f, 0.1f);
    } else {
        state_.isIncreasingSpeed = false;
    }
    state_.speedRatio = state_.speedModifier;
    const float maxBpm =
        state_.currentLevelData.songData ? state_.currentLevelData.songData->maxBPM : 0.0f;
    // The top speed scales with the song's highest tempo: a BPM of 120 with a maximum of 180
    // allows 1.5 times the base speed.
    state_.maxRunSpeed = state_.currentLevelData.BPM > 0.0f
                             ? state_.baseRunSpeed * (maxBpm / state_.currentLevelData.BPM)
                             : state_.baseRunSpeed;
    state_.currentState = GameState::Initialized;
}

}  // namespace vandor::keyfall
