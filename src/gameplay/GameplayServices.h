#pragma once

#include "data/GameConfigModel.h"
#include "gameplay/AchievementLog.h"
#include "gameplay/AnalyticsEvents.h"
#include "gameplay/HighScoreSource.h"
#include "gameplay/SkinSelection.h"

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
