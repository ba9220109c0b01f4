/*
 * Checks how the secondary network turns SDK event texts into answers and reloads. Some tests hand
 * the text straight to the network; the last one lets the scripted SDK send its own events as the
 * host steps. Start must come first, as it requests the first video and the first interstitial.
 */
#include "services/SecondaryAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/AdsFixture.h"

namespace vandor::keyfall {
namespace {

using platform::AdFormat;

struct SecondaryAdNetworkTest : AdsFixture {
    SecondaryAdNetworkTest() { Secondary().Start("secondary-key"); }
};

TEST_F(SecondaryAdNetworkTest, EventTextsAnswerAndReloadAsTheirSubstringsSay) {
    struct Case {
        const char* text;
        int rewardAnswers;
        int interAnswers;
        int videoLoads;
        int interLoads;
    };
    // Counted after the start's one load of each.
    const Case cases[] = {
        {"REWARDAPPROVEDINFO", 1, 0, 1, 1},
        {"HIDDENREWARDED", 0, 0, 2, 1},
        {"LOADEDREWARDED HIDDENREWARDED", 0, 0, 1, 1},
        {"LOADREWARDEDFAILED", 0, 0, 1, 1},
        {"HIDDENINTER", 0, 1, 1, 2},
        {"DISPLAYEDINTER HIDDENINTER", 0, 0, 1, 1},
        {"LOADEDINTER", 0, 0, 1, 1},
        {"LOADINTERFAILED", 0, 0, 1, 1},
        {"REWARDAPPROVEDINFO HIDDENINTER", 1, 1, 1, 2},
    };
    // Load counts and callbacks persist in a network, so each case gets its own harness. A text
    // may match several substrings: "LOADEDREWARDED HIDDENREWARDED" counts as loaded and reloads
    // nothing, leaving the loads at 1, while "REWARDAPPROVEDINFO HIDDENINTER" answers both
    // callbacks because the two formats are judged separately.
    for (const Case& c : cases) {
        AdsHarness test;
        SecondaryAdNetwork& network = test.Secondary();
        network.Start("secondary-key");
        int rewardAnswers = 0;
        int interAnswers = 0;
        network.ShowRewardVideo([&rewardAnswers](bool) { ++rewardAnswers; });
        network.ShowInter([&interAnswers](bool) { ++interAnswers; });
        network.OnSdkEvent(c.text);
        EXPECT_EQ(rewardAnswers, c.rewardAnswers) << c.text;
        EXPECT_EQ(interAnswers, c.interAnswers) << c.text;
        EXPECT_EQ(test.SecondaryNet().Loads(AdFormat::RewardedVideo), c.videoLoads) << c.text;
        EXPECT_EQ(test.SecondaryNet().Loads(AdFormat::Interstitial), c.interLoads) << c.text;
    }
}

TEST_F(SecondaryAdNetworkTest, TheCallbacksStayAfterTheyAnswer) {
    std::vector<bool> answered;
    Secondary().ShowInter(Answering(answered));
    // One ShowInter followed by two hidden events gives two answers, since the callback is not
    // dropped after the first.
    Secondary().OnSdkEvent("HIDDENINTER");
    Secondary().OnSdkEvent("HIDDENINTER");
    EXPECT_EQ(answered, (std::vector<bool>{true, true}));
}

TEST_F(SecondaryAdNetworkTest, AShownVideoIsEarnedThenReplacedWhenHidden) {
    // The first step fills the video requested at the start, the second delivers the reward and
    // the reload, and the third fills the replacement.
    host.Step();
    ASSERT_TRUE(Secondary().IsRewardVideoReady());
    Secondary().ShowRewardVideo(Answering(answers));
    EXPECT_FALSE(Secondary().IsRewardVideoReady());
    host.Step();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(SecondaryNet().Loads(AdFormat::RewardedVideo), 2);
    host.Step();
    EXPECT_TRUE(Secondary().IsRewardVideoReady());
}

}  // namespace
}  // namespace vandor::keyfall
