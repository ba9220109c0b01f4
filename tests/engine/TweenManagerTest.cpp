/*
 * Starts tweens on nodes and plain floats, steps a headless host and checks the values frame by
 * frame. The host's frame moves the tweens on, so the tests never advance the TweenManager
 * themselves. They cover easing, delay, completion callbacks, killing by id or by node, and a node
 * destroyed while its tween is running.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "backends/headless/HeadlessHost.h"

namespace vandor::engine {
namespace {

// 10 frames a second keeps the arithmetic readable.
struct TweenFixture : ::testing::Test {
    TweenFixture() : host(Options()) {}
    // Static because it is called while the host, and so the fixture, is still being built.
    static backends::headless::HeadlessHost::Options Options() {
        backends::headless::HeadlessHost::Options options;
        options.fps = 10.0f;
        return options;
    }
    backends::headless::HeadlessHost host;
    TweenManager& tweens = host.Context().Get<TweenManager>();
};

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
    for (Ease ease : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                      Ease::OutBack}) {
        EXPECT_NEAR(ApplyEase(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(ApplyEase(ease, 1.0f), 1.0f, 1e-6f);
    }
    // OutQuad mirrors InQuad: 1 - 0.5 * 0.5 = 0.75 against 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(ApplyEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ApplyEase(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.8f), 1.0f) << "overshoots before settling";
}

TEST_F(TweenFixture, AMoveAdvancesByTheFrameTimeWithItsEase) {
    Node camera;
    camera.SetLocalPosition({0.0f, 100.0f, 0.0f});
    bool done = false;
    tweens.MoveLocal(camera, {0.0f, 0.0f, 0.0f},
                     {.duration = 0.5f, .delay = 0.0f, .ease = Ease::OutQuad},
                     [&] { done = true; });
    host.Step();  // 0.1 s: 0.2 of the way, eased 0.36
    // The move goes from 100 down to 0, so 0.36 of the way leaves 64.
    EXPECT_NEAR(camera.LocalPosition().y, 64.0f, 1e-3f);
    // That makes four frames, 0.4 s of 0.5 s, so the completion must still be waiting for the
    // fifth.
    host.StepFrames(3);
    EXPECT_FALSE(done);
    host.Step();
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(camera.LocalPosition().y, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, ADelayedTweenStartsFromTheValueAtItsStart) {
    Node node;
    tweens.FadeAlpha(node, 0.0f, {.duration = 0.2f, .delay = 0.2f, .ease = Ease::Linear});
    // The tween reads its start value when the delay is over, not when it is created. It therefore
    // runs from 0.5 and is at 0.25 halfway; from 1.0 it would be at 0.5.
    node.SetAlpha(0.5f);  // changed during the delay
    host.Step();
    EXPECT_FLOAT_EQ(node.Alpha(), 0.5f);
    host.Step();  // 0.2 s: starts
    host.Step();  // halfway
    EXPECT_NEAR(node.Alpha(), 0.25f, 1e-3f);
    host.Step();
    EXPECT_FLOAT_EQ(node.Alpha(), 0.0f);
}

TEST_F(TweenFixture, SpriteFadesAndScalesReachTheirEnds) {
    Node node;
    node.AddSprite();
    tweens.FadeSprite(node, 0.1f, {.duration = 0.1f, .delay = 0.0f, .ease = Ease::Linear});
    tweens.ScaleTo(node, {2.0f, 2.0f, 1.0f},
                   {.duration = 0.3f, .delay = 0.0f, .ease = Ease::Linear});
    // The fade ends in the first of these frames and has to hold its value, while the scale needs
    // all three.
    host.StepFrames(3);
    EXPECT_FLOAT_EQ(node.Sprite()->color.a, 0.1f);
    EXPECT_FLOAT_EQ(node.LocalScale().x, 2.0f);
}

TEST_F(TweenFixture, KillingStopsOrCompletes) {
    Node node;
    int completions = 0;
    const TweenId stopped =
        tweens.FadeAlpha(node, 0.0f, {.duration = 1.0f, .delay = 0.0f, .ease = Ease::Linear},
                         [&] { ++completions; });
    host.Step();
    // A plain kill leaves the value where it is and does not run the completion.
    tweens.Kill(stopped);
    EXPECT_FALSE(tweens.IsActive(stopped));
    const float stoppedAt = node.Alpha();
    // Two seconds, longer than the tween would have lasted, so a tween that was still running
    // would have finished.
    host.StepFrames(20);
    EXPECT_FLOAT_EQ(node.Alpha(), stoppedAt);
    EXPECT_EQ(completions, 0);

    const TweenId finished =
        tweens.FadeAlpha(node, 0.0f, {.duration = 1.0f, .delay = 0.0f, .ease = Ease::Linear},
                         [&] { ++completions; });
    // With true the value jumps to its end and the completion runs inside this call, without a
    // frame in between.
    tweens.Kill(finished, true);
    EXPECT_FLOAT_EQ(node.Alpha(), 0.0f);
    EXPECT_EQ(completions, 1);

    tweens.FadeAlpha(node, 1.0f, {.duration = 1.0f, .delay = 0.0f, .ease = Ease::Linear});
    // The alpha is 0 from the kill above, so a fade towards 1 that was still active would raise it
    // in the next step.
    tweens.KillTweensOf(node);
    host.Step();
    EXPECT_FLOAT_EQ(node.Alpha(), 0.0f);
}

TEST_F(TweenFixture, ATweenOfADestroyedNodeEndsWithoutItsCompletion) {
    auto node = std::make_unique<Node>();
    bool completed = false;
    tweens.MoveLocal(*node, {10.0f, 0.0f, 0.0f},
                     {.duration = 0.2f, .delay = 0.0f, .ease = Ease::Linear},
                     [&] { completed = true; });
    host.Step();
    // The node goes halfway through the move. The manager has to notice this by itself, and it
    // drops the tween without touching the node or calling the completion.
    node.reset();
    host.StepFrames(5);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, CompletionsMayStartTheNextTween) {
    float value = 0.0f;
    tweens.Float(
        0.0f, 1.0f, {.duration = 0.1f, .delay = 0.0f, .ease = Ease::Linear},
        [&](float v) { value = v; },
        [&] {
            // Started from inside the manager's own update. The new tween does not move in the
            // step that created it, so the value is 1 after the first step, 2 halfway and 3 at the
            // end.
            tweens.Float(1.0f, 3.0f, {.duration = 0.2f, .delay = 0.0f, .ease = Ease::Linear},
                         [&](float v) { value = v; });
        });
    host.Step();
    EXPECT_FLOAT_EQ(value, 1.0f);
    host.Step();
    EXPECT_NEAR(value, 2.0f, 1e-3f);
    host.Step();
    EXPECT_FLOAT_EQ(value, 3.0f);
}

}  // namespace
}  // namespace vandor::engine
