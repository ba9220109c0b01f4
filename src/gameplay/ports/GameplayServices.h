#pragma once

#include "data/GameConfigModel.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/HighScoreSource.h"
#include "gameplay/ports/SkinSelection.h"

namespace vandor::keyfall {

// What a run calls outside gameplay: achievements, analytics, best scores, the
// chosen skin, and the configuration. The owner keeps the referenced services
// alive for the run's life.
struct GameplayServices {
    AchievementLog& achievements;
    AnalyticsEvents& analytics;
    HighScoreSource& highScores;
    SkinSelection& skins;
    GameConfigModel config;
};

}  // namespace vandor::keyfall
