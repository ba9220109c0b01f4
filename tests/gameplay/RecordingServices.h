#pragma once

// Test doubles for what a run calls outside gameplay: they keep what the run reported, or
// answer from a table the test sets, so the calls can be checked.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/ports/AchievementLog.h"
#include "gameplay/ports/AnalyticsEvents.h"
#include "gameplay/ports/HighScoreSource.h"
#include "services/AnalyticsHelper.h"

namespace vandor::keyfall {

// Keeps every reported property in order.
class RecordingAchievementLog : public AchievementLog {
  public:
    void LogAchievement(const std::string& property, int value) override {
        calls.emplace_back(property, value);
    }
    int Total(const std::string& property) const {
        int total = 0;
        for (const auto& [name, value] : calls) {
            total += name == property ? value : 0;
        }
        return total;
    }

    std::vector<std::pair<std::string, int>> calls;
};

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

// Keeps the run's events in order, under the names the analytics helper sends them by.
class RecordingAnalyticsEvents : public NullAnalyticsEvents {
  public:
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
    };
    void LogLevelStarted(const std::string& levelName) override {
        events.push_back({"Start Level", {{"Song name", levelName}}});
    }
    void LogSongstart(const std::string& songName) override {
        events.push_back({"Song start", {{"Song_name", songName}}});
    }
    void LogClickItem(ClickItem item) override {
        clicks.emplace_back(AnalyticsHelper::ClickItemName(item));
    }

    std::vector<Event> events;
    std::vector<std::string> clicks;
};

// Answers from a table set by the test (0 for anything not in it).
class FixedHighScores : public HighScoreSource {
  public:
    int GetHighScore(const std::string& storeID, ScoreType type) const override {
        auto it = scores.find({storeID, type});
        return it == scores.end() ? 0 : it->second;
    }

    std::map<std::pair<std::string, ScoreType>, int> scores;
};

}  // namespace vandor::keyfall
