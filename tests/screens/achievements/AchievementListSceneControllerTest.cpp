/*
 * Tests the achievement list screen against live achievement data. Most of the tests feed
 * properties and achievements as table text, open the screen through the scene manager and read
 * back rows and tabs; others look at the packaged texts, the slide triggers and the Back key. The
 * claim test follows a reward from the row's button into the profile and the reports. Data is fed
 * before the screen is opened. Rows are addressed by list position, which is 0 at the top and
 * falls by one per row, so item n sits at -n.
 */
#include "screens/achievements/AchievementListSceneController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "progression/AchievementHelper.h"
#include "progression/achievements/AchievementCsv.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

using achievement::AchievementCsv;

// Starts the player with 10 diamonds and 3 lives, the base for the sums in the claim test.
struct AchievementListTest : ScreensFixture {
    AchievementListTest() {
        stack.Register<AchievementListSceneController>("AchievementListUI");
        StartPlayer(10);
        Profile().SetCurrentLife(3);
    }

    AchievementHelper& Helper() { return host.Context().Get<AchievementHelper>(); }
    void Feed(const std::string& properties, const std::string& achievements) {
        // Callers pass rows without the header. Properties are set first, then the achievements
        // whose conditions name them, and DoInitialize comes last, when both lists are in place.
        Helper().listProperties = AchievementCsv::ReadProperties("ID,initValue,tag\n" + properties);
        Helper().listAchievements = AchievementCsv::ReadAchievements(
            "ID,title,description,icon,conditions,rewards,hidden,active,tag\n" + achievements);
        Helper().DoInitialize();
    }
    // `count` lasting achievements g0, g1, ... on "plays" with targets 1, 2, ...
    void FeedMany(int count) {
        std::string lines;
        // For i = 2 the row is "g2,g2_t,g2_d,,plays=3,diamond:3,0,1,"; the empty last field is the
        // tag, which keeps it out of the daily list.
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            lines += "g" + n + ",g" + n + "_t,g" + n + "_d,,plays=" + std::to_string(i + 1) +
                     ",diamond:" + std::to_string(i + 1) + ",0,1,\n";
        }
        Feed("plays,0\n", lines);
    }
    AchievementListSceneController& Open() {
        scenes.OpenScene(Scenes::AchievementListUI, {}, false);
        auto* screen = stack.FindAs<AchievementListSceneController>("AchievementListUI");
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    void Leave() { scenes.OpenScene(Scenes::DailyMissionsUI, {}, false); }
    // Position and ID of every row on show, top first.
    static std::vector<std::pair<int, std::string>> Shown(AchievementListView& view) {
        std::vector<std::pair<int, std::string>> shown;
        for (const auto& row : view.List().Rows()) {
            // A pooled row that holds no item has no position and is left out.
            if (const auto position = view.List().PositionOf(*row)) {
                shown.emplace_back(*position, view.ItemOf(*row)->Model()->ID);
            }
        }
        // Largest position first, because positions fall from 0 downwards; front() is then the top
        // row and back() the lowest.
        std::sort(shown.begin(), shown.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        return shown;
    }
    static AchievementItemView& Row(AchievementListView& view, int position) {
        for (const auto& row : view.List().Rows()) {
            // An empty position never equals an int, so idle rows cannot match.
            if (view.List().PositionOf(*row) == position) {
                return *view.ItemOf(*row);
            }
        }
        ADD_FAILURE() << "no row at " << position;
        return *view.ItemOf(*view.List().Rows()[0]);
    }
};

TEST_F(AchievementListTest, InThisGameTheListsAreEmptyAndSaySo) {
    // What the game does: the packaged texts go to the inert loader, runs log counts.
    Helper().InitializeWithCSV(*host.Resources().LoadText("achievementProperties"),
                               *host.Resources().LoadText("achievement"));
    Helper().LogAchievement("songFinish", 1);
    // Raised by hand so that the last check proves opening the screen clears it.
    host.Context().Get<GameManager>().SessionData().needAttentionAchievement = true;
    AchievementListSceneController& screen = Open();
    for (std::size_t tab = 0; tab < AchievementListSceneController::kTabCount; ++tab) {
        EXPECT_EQ(screen.ListView(tab).List().PositionCount(), 0);
        EXPECT_TRUE(Shown(screen.ListView(tab)).empty());
    }
    EXPECT_TRUE(screen.Layout().lbEmpty[0]->ActiveInHierarchy());
    EXPECT_FALSE(host.Context().Get<GameManager>().SessionData().needAttentionAchievement);
}

TEST_F(AchievementListTest, ThirtyAchievementsScrollThroughTheSameRows) {
    FeedMany(30);
    AchievementListView& view = Open().ListView(0);
    EXPECT_EQ(view.List().MaxPosition(), 0);
    EXPECT_EQ(view.List().MinPosition(), -29);
    const auto first = Shown(view);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), (std::pair<int, std::string>{0, "g0"}));
    // Remembers the row objects by address; after the scrolling the same ones must still be there
    // in the same order, so the list refills its rows rather than making new ones.
    std::vector<const engine::Widget*> rows;
    for (const auto& row : view.List().Rows()) {
        rows.push_back(row.get());
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(AchievementListView::kRowCount));

    for (int step = 0; step < 200; ++step) {
        view.List().Drag({0.0f, 40.0f});
    }
    const auto later = Shown(view);
    ASSERT_FALSE(later.empty());
    EXPECT_LT(later.front().first, -15);
    for (const auto& [position, id] : later) {
        // A row at position -17 has to show g17 and report index 17.
        EXPECT_EQ(id, "g" + std::to_string(-position));
        EXPECT_EQ(Row(view, position).Index(), -position);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(view.List().Rows()[i].get(), rows[i]);
    }
    view.List().SetOffset(view.List().MaxOffset());
    EXPECT_EQ(Shown(view).back(), (std::pair<int, std::string>{-29, "g29"}));
}

TEST_F(AchievementListTest, ARowShowsItsStateAndAClaimPaysDiamondsAndLivesOnce) {
    Feed("plays,0\n",
         "paid,paid_t,paid_d,,plays=2,diamond:50;life:2;badge:9,0,1,\n"
         "half,half_t,half_d,,plays=4,diamond:5,0,1,\n"
         "bare,bare_t,bare_d,,plays=8,,0,1,\n");
    // Two plays reach the target of paid, leave half at 2 of 4 and bare at 2 of 8.
    Helper().Manager().SetPropertyValue("plays", 2);
    // Drops what was logged up to here, since the whole list is compared after the claim.
    reports.entries.clear();
    AchievementListView& view = Open().ListView(0);

    AchievementItemView& locked = Row(view, -1);
    EXPECT_TRUE(locked.Overlay().ActiveSelf());
    EXPECT_TRUE(locked.Progress().ActiveSelf());
    EXPECT_FALSE(locked.ClaimButton().ActiveSelf());
    EXPECT_FLOAT_EQ(locked.ProgressFill(), 0.5f);
    EXPECT_EQ(locked.Title().GetText(), "half_t");
    EXPECT_EQ(locked.RewardDetail().RewardValue().GetText(), "5");
    // The same row given an achievement without rewards shows that one's bar, not the last.
    locked.SetModel(Helper().Manager().GetAchievement("bare")->Data());
    // The fill is the share still missing: 2 of 8 plays leave 1 - 2/8 = 0.75. For half, the done
    // and the missing share are both 0.5, so it is this case that tells them apart.
    EXPECT_FLOAT_EQ(locked.ProgressFill(), 0.75f);
    EXPECT_FALSE(locked.RewardDetails().ActiveSelf());
    locked.SetModel(Helper().Manager().GetAchievement("half")->Data());

    AchievementItemView& open = Row(view, 0);
    EXPECT_FALSE(open.Overlay().ActiveSelf());
    EXPECT_FALSE(open.Progress().ActiveSelf());
    EXPECT_FALSE(open.CompletedStamp().ActiveSelf());
    ASSERT_TRUE(open.ClaimButton().ActiveSelf());
    EXPECT_EQ(open.RewardDetail().RewardIcon().Sprite()->image, "InGame/diamond");
    EXPECT_EQ(open.RewardDetail().RewardValue().GetText(), "50");

    // One click pays the life reward too, not just the 50 the row displays: 10 + 50 = 60 diamonds
    // and 3 + 2 = 5 lives. The badge changes neither.
    open.ClaimButton().Click();
    EXPECT_EQ(Profile().CurrentDiamond(), 60);
    EXPECT_EQ(Profile().CurrentLife(), 5);
    EXPECT_FALSE(open.ClaimButton().ActiveSelf());
    EXPECT_TRUE(open.CompletedStamp().ActiveSelf());
    EXPECT_EQ(reports.entries, (std::vector<std::string>{
                                   "event:Claimed:achievement=paid",
                                   "event:Achievement claimed:Name of the achievement=paid_t"}));

    // A second claim of the same row pays nothing.
    view.OnClaimingAchievement(open);
    EXPECT_EQ(Profile().CurrentDiamond(), 60);
    EXPECT_EQ(Profile().CurrentLife(), 5);
    // A reward below one takes nothing away.
    engine::LogCapture log;
    view.OnAchievementClaimed({{"diamond", -40}, {"life", 0}});
    EXPECT_EQ(Profile().CurrentDiamond(), 60);
    EXPECT_EQ(Profile().CurrentLife(), 5);
    // One message for each refused reward, the -40 diamonds and the 0 lives.
    EXPECT_EQ(log.Count("is not paid"), 2u);
    // Shown again, the claimed row keeps its stamp.
    Leave();
    Open();
    // The view was taken before leaving, so this also relies on the stack reusing the same
    // controller.
    EXPECT_TRUE(Row(view, 0).CompletedStamp().ActiveSelf());
}

TEST_F(AchievementListTest, TheChosenTabShowsItsListAndIsChosenAgainNextTime) {
    Feed("plays,0\nruns,0,daily\n",
         "a,a_t,a_d,,plays=1,diamond:5,0,1,\n"
         "d,d_t,d_d,,runs=1,diamond:5,0,1,daily\n");
    AchievementListSceneController& screen = Open();
    const AchievementListLayout& layout = screen.Layout();
    EXPECT_TRUE(layout.tabButtons[0]->IsOn());
    EXPECT_TRUE(layout.tabContents[0]->ActiveSelf());
    EXPECT_FALSE(layout.tabContents[1]->ActiveSelf());
    // The hidden tab has its list filled already, before it is first chosen.
    EXPECT_EQ(Shown(screen.ListView(1)), (std::vector<std::pair<int, std::string>>{{0, "d"}}));

    layout.tabButtons[1]->Tap();
    EXPECT_TRUE(layout.tabContents[1]->ActiveSelf());
    EXPECT_FALSE(layout.tabContents[0]->ActiveSelf());
    EXPECT_EQ(screen.CacheAchievement(), 1u);

    Leave();
    Open();
    EXPECT_TRUE(layout.tabButtons[1]->IsOn());
    EXPECT_TRUE(layout.tabContents[1]->ActiveSelf());
}

TEST_F(AchievementListTest, SlidesFromAndTowardsTheSettingsScreen) {
    struct Case {
        Scenes before;
        const char* show;
        Scenes next;
        const char* hide;
    };
    stack.Register("SettingUI", [this](engine::GameContext& context) {
        return std::make_unique<RecordingScene>(context, journal);
    });
    // Settings and the daily missions lie on opposite sides, so the pair of triggers is mirrored
    // between the two cases.
    for (const Case& c :
         {Case{Scenes::SettingUI, "showtoright", Scenes::SettingUI, "hidetoleft"},
          Case{Scenes::DailyMissionsUI, "showtoleft", Scenes::DailyMissionsUI, "hidetoright"}}) {
        scenes.OpenScene(c.before, {}, false);
        Seconds(1.0f);
        AchievementListSceneController& screen = Open();
        Seconds(1.0f);
        EXPECT_EQ(screen.Animator().LastTrigger(), c.show);
        scenes.OpenScene(c.next);
        // Read before another frame is stepped: the hide trigger is set within OpenScene itself.
        EXPECT_EQ(screen.Animator().LastTrigger(), c.hide);
        Seconds(1.0f);
    }
}

TEST_F(AchievementListTest, BackAsksBeforeQuitting) {
    Open();
    ASSERT_TRUE(stack.Back());
    // The popup lies on top while the screen below stays current, so Back alone has not left it.
    EXPECT_EQ(stack.TopScene(), "MessageBoxPopup");
    EXPECT_EQ(stack.CurrentScreen(), "AchievementListUI");
}

}  // namespace
}  // namespace vandor::keyfall
