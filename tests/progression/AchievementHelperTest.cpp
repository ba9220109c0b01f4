/*
 * Drives the achievement helper inside the fixture's host, with achievements and properties
 * supplied as CSV text. Feed replaces the helper's two lists and then runs DoInitialize, so it has
 * to come before any lookup by ID. The tests then act through the helper or straight on its
 * manager, and read the outcome from the models, the captured log, the reported events and the
 * number of pending messages. Changes of value are made on the manager, because the helper's own
 * counting calls leave the values as they are.
 */
#include "progression/AchievementHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MessageBus.h"
#include "engine/core/Log.h"
#include "progression/achievements/AchievementCsv.h"
#include "screens/ScreensFixture.h"

namespace vandor::keyfall {
namespace {

using achievement::AchievementCsv;
using achievement::AchievementModelRef;
using achievement::AchievementType;

struct AchievementHelperTest : ScreensFixture {
    AchievementHelperTest() { StartPlayer(); }

    AchievementHelper& Helper() { return host.Context().Get<AchievementHelper>(); }
    // The helper's manager fed as DoInitialize feeds it, from the data files' form.
    void Feed(const std::string& properties, const std::string& achievements) {
        // ReadProperties skips the first line as a header, so it is put in front here and the
        // tests pass data rows only.
        Helper().listProperties = AchievementCsv::ReadProperties("ID,initValue,tag\n" + properties);
        Helper().listAchievements = AchievementCsv::ReadAchievements(
            "ID,title,description,icon,conditions,rewards,hidden,active,tag\n" + achievements);
        // Runs after both lists are set, since the manager is filled from them.
        Helper().DoInitialize();
    }
    AchievementModelRef Model(const std::string& id) {
        // The lookup result is used at once, so the ID must be one that Feed has loaded.
        return Helper().Manager().GetAchievement(id)->Data();
    }
    std::size_t PendingDataChanges() { return host.Context().Get<MessageBus>().PendingCount(); }

    engine::LogCapture log;
};

TEST_F(AchievementHelperTest, TheGamesCountsLoadsAndDumpsHaveNoEffect) {
    // One play would be enough to unlock "a", so a count, dump or load below that took effect
    // would change the values checked after it.
    Feed("plays,0\n", "a,a_t,a_d,,plays=1,diamond:5,0,1,\n");
    Helper().LogAchievement("plays", 5);
    Helper().GMIncreaseAchievementProperty("plays", 5);
    Helper().ResetAchievementsWithTag("daily");
    Helper().RestoreAchievementDataFromDump("ID,value\nplays,9\n", "ID,unlocked,claimed\na,1,1\n");
    EXPECT_EQ(Helper().Manager().GetPropertyValue("plays"), 0);
    EXPECT_FALSE(Model("a")->isUnlocked);
    EXPECT_FALSE(Model("a")->isClaimed);
    // The call still writes its log line although the property stays at 0.
    EXPECT_TRUE(log.Contains("Achievement increased"));
    EXPECT_EQ(Helper().DumpCurrentProperties(), "");
    EXPECT_EQ(Helper().DumpUnlockedAndClaimedAchievements(), "");
    EXPECT_EQ(Helper().CreateAchievementModel({"a", "a_t"}), nullptr);
    EXPECT_FALSE(Helper().Deserialize("AchievementModel", "{}").has_value());

    // Handed the packaged texts, as the game data manager hands them, it stays empty.
    AchievementHelper fresh(host.Context());
    // A second helper, separate from the one in the context, so nothing that Feed loaded can be
    // mistaken for the result of this call. Both texts are dereferenced, so both must be found.
    fresh.InitializeWithCSV(*host.Resources().LoadText("achievementProperties"),
                            *host.Resources().LoadText("achievement"));
    EXPECT_FALSE(fresh.Manager().IsInitialized());
    EXPECT_TRUE(fresh.GetListAchievements().empty());
    EXPECT_TRUE(fresh.GetUnlockedAchievements().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "All achievements data return as null!"));
}

TEST_F(AchievementHelperTest, APropertyModelStartsAtItsInitialValue) {
    // The last argument, 99, does not reach the model: the current value starts at the initial
    // value, 3.
    const achievement::PropertyModel model =
        AchievementHelper::CreatePropertyModel("plays", 3, "daily", 99);
    EXPECT_EQ(model.ID, "plays");
    EXPECT_EQ(model.initValue, 3);
    EXPECT_EQ(model.currentValue, 3);
    EXPECT_EQ(model.tag, "daily");
}

TEST_F(AchievementHelperTest, ListsByKindAndUnlockedIDs) {
    // The daily achievement stands between the two others, so the filtered lists also show that
    // the order of the rows is kept.
    Feed("plays,0\nruns,0,daily\n",
         "a,a_t,a_d,,plays=1,diamond:5,0,1,\n"
         "d,d_t,d_d,,runs=1,diamond:5,0,1,daily\n"
         "b,b_t,b_d,,plays=2,diamond:5,0,1,\n");
    const auto ids = [](const std::vector<AchievementModelRef>& models) {
        std::vector<std::string> found;
        for (const auto& model : models) {
            found.push_back(model->ID);
        }
        return found;
    };
    EXPECT_EQ(ids(Helper().GetListAchievements()), (std::vector<std::string>{"a", "d", "b"}));
    EXPECT_EQ(ids(Helper().GetListAchievements(AchievementType::RepeatDaily)),
              std::vector<std::string>{"d"});
    EXPECT_EQ(ids(Helper().GetListAchievements(AchievementType::Once)),
              (std::vector<std::string>{"a", "b"}));
    // Unlocks "b" directly: plays is still 0, and its condition asks for 2.
    Helper().GMUnlockAchievement("b");
    EXPECT_TRUE(log.Contains("Achievement unlocked"));
    EXPECT_EQ(Helper().GetUnlockedAchievements(), std::vector<std::string>{"b"});
}

TEST_F(AchievementHelperTest, AnUnlockCallsForAttentionAndIsReportedThenAnnounced) {
    Feed("plays,0\n", "a,a_t,a_d,,plays=2,diamond:5,0,1,\n");
    GameManager& manager = host.Context().Get<GameManager>();
    // Cleared first, so that finding it true afterwards can only come from the unlock.
    manager.SessionData().needAttentionAchievement = false;
    // Messages may already be waiting from the start of the player, so the test compares the
    // growth and not the absolute count.
    const std::size_t pending = PendingDataChanges();
    Helper().Manager().IncreaseAchievementProperty("plays", 2);
    EXPECT_TRUE(manager.SessionData().needAttentionAchievement);
    // The order matters in this comparison. The first event carries the achievement's ID, the
    // second its title.
    EXPECT_EQ(reports.entries, (std::vector<std::string>{
                                   "event:Unlocked:achievement=a",
                                   "event:Achievement claimable:Name of the achievement=a_t"}));
    EXPECT_TRUE(log.Contains("OnAchievementUnlocked"));
    EXPECT_EQ(PendingDataChanges(), pending + 1);
    // Two plays of the two required give 1.0.
    EXPECT_FLOAT_EQ(Helper().GetAchievementProgress("a"), 1.0f);
}

TEST_F(AchievementHelperTest, AClaimPaysOnceAndOnlyForAnUnlockedAchievement) {
    Feed("plays,0\n",
         "a,a_t,a_d,,plays=1,diamond:50;life:2,0,1,\n"
         "b,b_t,b_d,,plays=5,diamond:50,0,1,\n");
    // A value of 1 meets the condition of "a" and leaves "b", which asks for 5, locked.
    Helper().Manager().SetPropertyValue("plays", 1);
    // The unlock above has sent its own events; they are dropped so that the list later holds the
    // claim's event alone.
    reports.entries.clear();
    std::vector<AchievementHelper::Rewards> paid;
    const auto pay = [&paid](const AchievementHelper::Rewards& rewards) {
        paid.push_back(rewards);
    };

    // Claiming a locked achievement neither calls back nor sets the claimed flag.
    Helper().ClaimAchievement(*Model("b"), pay);
    EXPECT_TRUE(paid.empty());
    EXPECT_FALSE(Model("b")->isClaimed);

    const std::size_t pending = PendingDataChanges();
    // Of the two calls one pays: there is one callback, one event and one message.
    Helper().ClaimAchievement(*Model("a"), pay);
    Helper().ClaimAchievement(*Model("a"), pay);
    ASSERT_EQ(paid.size(), 1u);
    // "diamond:50;life:2" is split at the semicolon into two rewards in their written order, so
    // index 1 is the life.
    ASSERT_EQ(paid[0].size(), 2u);
    EXPECT_EQ(paid[0][1].type, "life");
    EXPECT_TRUE(Model("a")->isClaimed);
    EXPECT_EQ(reports.entries,
              std::vector<std::string>{"event:Achievement claimed:Name of the achievement=a_t"});
    EXPECT_EQ(PendingDataChanges(), pending + 1);

    // A record the manager does not hold is claimed once too.
    achievement::AchievementModel loose;
    // Built by hand and never fed, so the manager has no entry for it. The two claims raise the
    // number of payments from 1 to 2.
    loose.ID = "loose";
    loose.isUnlocked = true;
    loose.listReward = {{"diamond", 1}};
    Helper().ClaimAchievement(loose, pay);
    Helper().ClaimAchievement(loose, pay);
    EXPECT_EQ(paid.size(), 2u);
}

}  // namespace
}  // namespace vandor::keyfall
