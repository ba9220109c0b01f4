#pragma once

#include <functional>

#include "data/GameConfigModel.h"
#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/HighScoreSource.h"
#include "gameplay/ports/SkinSelection.h"

namespace vandor::keyfall {

// What a run calls outside gameplay: achievements, analytics, best scores, the
// chosen skin, and the configuration. The owner keeps the referenced services
// alive for the run's life. The configuration is the live one, so a refresh or
// the lives manager's changes reach the run; a temporary cannot bind to it.
struct GameplayServices {
    AchievementLog& achievements;
    AnalyticsEvents& analytics;
    HighScoreSource& highScores;
    SkinSelection& skins;
    std::reference_wrapper<const GameConfigModel> config;

    const GameConfigModel& Config() const { return config.get(); }
};

}  // namespace vandor::keyfall
