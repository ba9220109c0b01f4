// How long the stack waits for a popup's and a screen's animations.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "backends/headless/HeadlessHost.h"
#include "core/navigation/PopupMotion.h"
#include "core/navigation/TransactionAnimationScene.h"
#include "engine/scene/Node.h"

namespace vandor::keyfall {
namespace {

// The numbers compared are what PlayShow and PlayHide return. No frame is stepped, so nothing here
// measures elapsed time.
TEST(SceneMotionTest, APopupWaitsOnlyForItsHideClipAScreenForBoth) {
    backends::headless::HeadlessHost host;
    auto& tweens = host.Context().Get<engine::TweenManager>();
    engine::Node node("scene");
    // Every clip fades the same node from 0 to 1, since only the length matters to the wait. The
    // optional lets the same constructors also take std::nullopt.
    const auto clip = [&](float length) {
        return std::optional(engine::MotionClip::Fade(node, 0.0f, 1.0f, length));
    };

    struct Case {
        const char* what;
        std::unique_ptr<engine::SceneMotion> motion;
        float show;
        float hide;
    };
    Case cases[] = {
        {"popup", std::make_unique<PopupMotion>(tweens, clip(0.25f), clip(0.5f)), 0.0f, 0.5f},
        {"screen", std::make_unique<TransactionAnimationScene>(tweens, clip(0.25f), clip(0.5f)),
         0.25f, 0.5f},
        {"popup without clips", std::make_unique<PopupMotion>(tweens, std::nullopt, std::nullopt),
         0.0f, 0.0f},
        {"screen without clips",
         std::make_unique<TransactionAnimationScene>(tweens, std::nullopt, std::nullopt), 0.0f,
         0.0f},
    };
    // Taken by reference because a Case owns its motion through a unique_ptr and cannot be copied.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.motion->PlayShow(), c.show);
        // Both kinds wait for the 0.5 s hide clip; they differ on the 0.25 s show clip, which the
        // popup reports as 0.
        EXPECT_FLOAT_EQ(c.motion->PlayHide(), c.hide);
    }
}

}  // namespace
}  // namespace vandor::keyfall
