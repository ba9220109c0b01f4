/*
 * Gives a test a manager, a log capture and a list of announced unlocks, with helpers that turn
 * short texts into records. A test builds records with Prop and Goal, passes them to Start, then
 * changes properties and checks unlockedIDs, the log or Unlocked. GoogleTest makes a new fixture
 * object for each test, so no state carries over.
 */
#pragma once

// A manager built from short texts: properties "id=value[:tag]" and achievements by ID
// with their conditions, so each test states only what it is about.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "progression/achievements/AchievementCsv.h"
#include "progression/achievements/AchievementManager.h"

namespace vandor::achievement {

struct AchievementFixture : ::testing::Test {
    // The start value fills both number fields; a reset by tag brings the property back to it.
    static PropertyModel Prop(std::string id, int initValue = 0, std::string tag = {}) {
        return PropertyModel{std::move(id), initValue, initValue, std::move(tag)};
    }
    // Conditions in the data file's form ("numSongPlayed=10", "solo:plays>3").
    static AchievementModelRef Goal(std::string id, std::initializer_list<const char*> conditions,
                                    std::string tag = {}) {
        auto model = std::make_shared<AchievementModel>();
        model->ID = id;
        model->title = id + "_title";
        model->tag = std::move(tag);
        // A list that is present but empty, which is not the same record as one without a list.
        model->listConditions.emplace();
        for (const char* text : conditions) {
            std::optional<OperatorModel> condition = AchievementCsv::ParseCondition(text);
            // A text that does not parse fails the test without stopping it, and its condition is
            // left out.
            EXPECT_TRUE(condition.has_value()) << text;
            if (condition) {
                model->listConditions->push_back(*condition);
            }
        }
        return model;
    }

    void Start(const std::vector<PropertyModel>& properties,
               const std::vector<AchievementModelRef>& achievements) {
        manager.Initialize(properties, achievements);
        // Subscribed after Initialize, so an unlock announced during loading would not be
        // recorded.
        manager.OnAchievementUnlocked().Subscribe(
            [this](Achievement& unlocked) { unlockedIDs.push_back(unlocked.ID()); });
    }
    // False for an unknown ID as well as for a locked achievement.
    bool Unlocked(const std::string& id) {
        const Achievement* achievement = manager.GetAchievement(id);
        return achievement != nullptr && achievement->IsUnlocked();
    }

    engine::LogCapture log;
    AchievementManager manager;
    std::vector<std::string> unlockedIDs;
};

}  // namespace vandor::achievement
