// Run speed, stars and continues of KeyfallGamePlay.

#include <algorithm>

#include "engine/core/Log.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/StarRecords.h"
#include "gameplay/run/Counter.h"

namespace vandor::keyfall {

float KeyfallGamePlay::ConvertTilePerSec2Speed(float tilesPerSecond) const {
    return tileLengthInUnit * tilesPerSecond * speedModifier;
}

void KeyfallGamePlay::IncreaseGameSpeed(float startSpeed, float target, float duration,
                                        float timeStep) {
    if (timeStep > duration || timeStep <= 0.0f || duration < 0.0f) {
        engine::Log::Warning(
            "Invalid arguments when trying to increase game speed. Duration: {}, TimeStep: {}",
            duration, timeStep);
        return;
    }
    const float capped = std::min(target, maxRunSpeed);
    if (capped <= startSpeed) {
        // A ramp never lowers the speed.
        isIncreasingSpeed = false;
        return;
    }
    speedRamp_.Start(context_.Routines(), SpeedRamp(startSpeed, capped, duration, timeStep));
}

engine::Routine KeyfallGamePlay::SpeedRamp(float startSpeed, float target, float duration,
                                           float timeStep) {
    isIncreasingSpeed = true;
    const float step = (target - startSpeed) / duration * timeStep;
    currentRunSpeed = startSpeed;
    while (currentRunSpeed < target) {
        co_await engine::WaitSeconds{timeStep};
        // Before the first tap, while paused and after a game over the ramp holds.
        if (currentState == GameState::Playing) {
            currentRunSpeed += step;
            speedRatio = currentRunSpeed / baseRunSpeed * speedModifier;
        }
    }
    isIncreasingSpeed = false;
}

void KeyfallGamePlay::TryIncreaseSpeed() {
    if (currentNumStar < 5) {
        const auto star = static_cast<std::size_t>(currentNumStar);
        if (starRecords[star] <= numTileConsumed && numTileConsumed < starRecords[star + 1]) {
            currentNumStar = context_.Get<Counter>().Count(Counter::KeyStar, 1);
            ShowRecordProgress(currentNumStar);
        }
    }
    if (!isIncreasingSpeed && currentRunSpeed < maxRunSpeed && currentNumStar >= 1) {
        const auto index = static_cast<std::size_t>(
            std::min<int>(currentNumStar, static_cast<int>(speedTableNotes.size()) - 1));
        targetSpeed = baseRunSpeed * speedTableNotes[index];
        IncreaseGameSpeed(currentRunSpeed, targetSpeed, 3.0f, 0.1f);
    }
}

void KeyfallGamePlay::TileFinished() {
    ++numTileConsumed;
    const float progress =
        totalTilesToReach5Star > 0
            ? static_cast<float>(numTileConsumed) / static_cast<float>(totalTilesToReach5Star)
            : 1.0f;
    layout_.hud.progressBar->SetValue(std::clamp(progress, 0.0f, 1.0f));
}

int KeyfallGamePlay::GetNumTileTillNextStar(int currentStar) const {
    if (currentStar < 0 || currentStar >= static_cast<int>(starRecords.size())) {
        return -1;
    }
    return starRecords[static_cast<std::size_t>(currentStar)] - numTileConsumed;
}

bool KeyfallGamePlay::CanContinue() const {
    if (currentState == GameState::AutoPlay) {
        return false;
    }
    return numContinue < services_.config.maxContinuePerGame;
}

void KeyfallGamePlay::ContinueGame(bool afterPausing) {
    if (!afterPausing) {
        ++numContinue;
        if (currentRunSpeed > speedAfterContinue) {
            IncreaseGameSpeed(speedAfterContinue, targetSpeed, 5.0f, 0.1f);
        }
    }
    continueWait_.Start(context_.Routines(), ContinueAfterWait());
}

engine::Routine KeyfallGamePlay::ContinueAfterWait() {
    co_await engine::WaitSeconds{0.5f};
    currentState = GameState::Continue;
}

void KeyfallGamePlay::ShowRecordProgress(int stars) {
    RecordView& row = *layout_.hud.recordviewStars;
    if (tryUseSkin) {
        if (row.ActiveSelf()) {
            row.SetVisible(false, 0.0f);
        }
        return;
    }
    engine::ParticleEmitter& bubble = *layout_.board.particleBubble;
    switch (stars) {
        case 1:
            bubble.SetMaxParticles(10);
            break;
        case 2:
            bubble.SetMaxParticles(30);
            bubble.SetActive(true);
            bubble.Play();
            break;
        case 3:
            bubble.SetMaxParticles(50);
            break;
        case 4:
            bubble.SetMaxParticles(70);
            break;
        default:
            break;
    }
    row.SetVisible(true, 0.25f);
    row.ShowNumRecord(stars, true);
}

bool KeyfallGamePlay::ShouldDropDiamond(const TileData& tile) {
    const GameConfigModel& config = services_.config;
    if (currentState != GameState::Playing) {
        return false;
    }
    if (numTileGenerated <= static_cast<int>(listTilesData.size())) {
        return false;
    }
    if (tile.subType == TileType::Dual || diamondDropped >= config.maxDiamondPerGame) {
        return false;
    }
    if (currentRunSpeed < config.speedToDropDiamond ||
        context_.Get<Counter>().GetQuantity(Counter::KeyScore) < config.scoreToDropDiamond) {
        return false;
    }
    // Uniform over the closed range [0, 1.001].
    std::uniform_real_distribution<float> draw(0.0f, std::nextafter(1.001f, 2.0f));
    if (draw(random_) > config.diamondChance) {
        return false;
    }
    ++diamondDropped;
    return true;
}

void KeyfallGamePlay::ApplyStarRecords() {
    const StarRecords records =
        ComputeStarRecords(static_cast<int>(listTilesData.size()), tryUseSkin);
    starRecords = records.thresholds;
    totalTilesToReach5Star = records.totalTiles;
    if (tryUseSkin) {
        layout_.hud.recordviewStars->SetActive(false);
        layout_.hud.lbScoreDisplay->SetActive(false);
        layout_.hud.progressBar->SetActive(false);
    }
}

void KeyfallGamePlay::ApplyStartSpeed() {
    const auto& marks = layout_.board.tileMarkArray;
    tileLengthInUnit = marks[0]->WorldPosition().y - marks[1]->WorldPosition().y;
    const float tilesPerSecond = TilesPerSecond(
        currentLevelData.BPM, currentLevelData.tickPerQuarterNote, denominator, ticksPerTile);

    // New players get a gentler song.
    if (context_.Platform().preferences.GetInt(kTimePlayInGameKey, 0) <= 9 &&
        speedModifier >= 1.0f) {
        speedModifier = 0.75f;
    }
    baseRunSpeed = tilesPerSecond * tileLengthInUnit * speedModifier;
    currentRunSpeed = baseRunSpeed * speedTableNotes[0];
    baseLocalRunSpeed = tilesPerSecond * static_cast<float>(tileRowHeight) * speedModifier;
    targetSpeed = currentRunSpeed;

    // A fast song starts at the continue speed and climbs once play begins; the
    // climb is capped by the last run's top speed.
    if (currentRunSpeed >= speedAfterContinue) {
        IncreaseGameSpeed(speedAfterContinue, currentRunSpeed, 3.0f, 0.1f);
    } else {
        isIncreasingSpeed = false;
    }
    speedRatio = speedModifier;
    const float maxBpm = currentLevelData.songData ? currentLevelData.songData->maxBPM : 0.0f;
    maxRunSpeed =
        currentLevelData.BPM > 0.0f ? baseRunSpeed * (maxBpm / currentLevelData.BPM) : baseRunSpeed;
    currentState = GameState::Initialized;
}

}  // namespace vandor::keyfall
