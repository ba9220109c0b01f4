/*
 * Opens the promotion popup through navigation on a headless host and checks its message, picture,
 * link button and logged scene events. The model travels as scene data from navigation to the
 * controller, which the tests then look up by scene name in the screen stack. Web answers are
 * scripted before the popup opens, because opening is what starts a download, and simulated time
 * must run before the bytes arrive.
 */
#include "services/AdsPopUpController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "engine/screens/ScreenStack.h"
#include "services/AnalyticsHelper.h"

namespace vandor::keyfall {
namespace {

using backends::headless::ScriptedResponse;
using Event = backends::headless::RecordingAnalyticsSink::CustomEvent;

constexpr const char* kImage = "https://promo.test/skins.png";
constexpr const char* kLink = "https://promo.test/skins";

// The controller is registered under the scene's name before navigation is initialised. The host
// is declared first because the two references are taken from its context, and members are
// initialised in declaration order.
struct AdsPopUpControllerTest : ::testing::Test {
    AdsPopUpControllerTest() {
        stack.Register<AdsPopUpController>(std::string(GetName(Scenes::AdsPopup)));
        scenes.Initialize();
    }
    AdsPopUpController* Popup() {
        return stack.FindAs<AdsPopUpController>(GetName(Scenes::AdsPopup));
    }
    // Drops what the opening itself recorded. A test about the opening events has to call
    // OpenPopup directly, as the first one does.
    void Open(engine::SceneData data) {
        scenes.OpenPopup(Scenes::AdsPopup, std::move(data));
        host.Analytics().customEvents.clear();
    }

    backends::headless::HeadlessHost host;
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
    SceneManager& scenes = host.Context().Get<SceneManager>();
};

TEST_F(AdsPopUpControllerTest, WithoutAPromotionOnlyTheFailSafeOpeningIsRecorded) {
    scenes.SetAnalytics(&host.Context().Get<AnalyticsHelper>());
    scenes.OpenPopup(Scenes::AdsPopup);
    EXPECT_EQ(host.Analytics().customEvents,
              (std::vector<Event>{{"Open Scene", {{"Scene name", "AdsPopup"}}},
                                  {"Open Scene", {{"Scene name", "Fail-safe ads"}}}}));
    // An opening without data leaves the model empty, which the controller has to bear without
    // filling in a message.
    EXPECT_FALSE(Popup()->Model().has_value());
    EXPECT_EQ(Popup()->Message().GetText(), "");
}

TEST_F(AdsPopUpControllerTest, APromotionShowsItsTextAndItsDownloadedPicture) {
    // The answer takes 0.5 seconds, so the picture is still empty right after opening and is there
    // once 0.6 seconds have run.
    host.ScriptedWeb().Script(kImage, ScriptedResponse::Body("PNGBYTES", 0.5f));
    Open(AdsPopUpModel{"New boards to play on", kImage, kLink});
    EXPECT_EQ(Popup()->Message().GetText(), "New boards to play on");
    EXPECT_TRUE(Popup()->PictureBytes().empty());
    EXPECT_EQ(Popup()->Picture().Sprite()->received, nullptr);
    host.RunFor(0.6f);
    const std::string received(Popup()->PictureBytes().begin(), Popup()->PictureBytes().end());
    EXPECT_EQ(received, "PNGBYTES");
    const auto& shown = Popup()->Picture().Sprite()->received;
    ASSERT_NE(shown, nullptr) << "the picture goes on the image widget";
    EXPECT_EQ(std::string(shown->begin(), shown->end()), "PNGBYTES");
}

// Our packaged promotions name a packaged picture; nothing is fetched for those, and no
// other address is.
TEST_F(AdsPopUpControllerTest, APackagedPictureIsShownByNameAndOnlyWebAddressesAreFetched) {
    // No web answer is scripted here, since the empty request list is the proof. The 0.2 seconds
    // give a mistaken fetch time to show up.
    Open(AdsPopUpModel{"Text", "InGame/Skin2/ingame_bg", kLink});
    host.RunFor(0.2f);
    EXPECT_EQ(Popup()->Picture().Sprite()->image, "InGame/Skin2/ingame_bg");
    EXPECT_EQ(Popup()->Picture().Sprite()->received, nullptr);
    EXPECT_TRUE(host.ScriptedWeb().RequestedUrls().empty());
}

TEST_F(AdsPopUpControllerTest, AFailedDownloadLeavesThePictureAsItWas) {
    host.ScriptedWeb().Script(kImage, ScriptedResponse::Failure("404"));
    Open(AdsPopUpModel{"Text", kImage, kLink});
    host.RunFor(0.2f);
    EXPECT_TRUE(Popup()->PictureBytes().empty());
    EXPECT_EQ(Popup()->Picture().Sprite()->received, nullptr);
    EXPECT_EQ(Popup()->Message().GetText(), "Text");
}

TEST_F(AdsPopUpControllerTest, ATapOpensOnlyAWebPageAndCloseClosesThePopup) {
    struct Case {
        const char* link;
        bool opened;
    };
    const Case cases[] = {
        {kLink, true},
        {"http://promo.test/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // All cases share one host, so the addresses opened by the case before must go, or the
        // count of 1 or 0 would be wrong.
        host.Device().openedUrls.clear();
        Open(AdsPopUpModel{"Text", "", c.link});
        Popup()->AdsButton().Click();
        EXPECT_EQ(host.Device().openedUrls.size(), c.opened ? 1u : 0u) << c.link;
        Popup()->CloseButton().Click();
        // Closing takes effect over the following frames, and the popup must be gone before the
        // next case opens it again.
        host.StepFrames(2);
        EXPECT_FALSE(stack.IsOpen(GetName(Scenes::AdsPopup))) << c.link;
    }
}

}  // namespace
}  // namespace vandor::keyfall
