#include "gameplay/board/BoardScroll.h"

#include <gtest/gtest.h>

#include "backends/headless/HeadlessHost.h"

namespace vandor::keyfall {
namespace {

// The board climbs by its speed in every frame; at a thousand frames a second the
// steps are small, and their sum must still be the distance the song covers.
TEST(BoardScrollTest, ClimbsTheSongsDistanceAtAnyFrameRate) {
    for (const float fps : {60.0f, 1000.0f}) {
        backends::headless::HeadlessHost::Options options;
        options.fps = fps;
        backends::headless::HeadlessHost host(options);
        engine::Camera camera;
        camera.SetLocalPosition({0.0f, 5.0f, -10.0f});
        BoardScroll scroll(host.Context());
        constexpr float kSpeed = 8.0f;
        const int frames = static_cast<int>(100.0f * fps);
        for (int i = 0; i < frames; ++i) {
            host.Clock().Advance();
            scroll.Step(camera, kSpeed);
        }
        EXPECT_NEAR(camera.LocalPosition().y, 5.0f + 800.0f, 0.01f) << fps << " fps";
        EXPECT_NEAR(scroll.Delta().y, kSpeed / fps, 1e-4f) << fps << " fps";
    }
}

TEST(BoardScrollTest, FollowsTheCameraWhenSomethingElseMovedIt) {
    backends::headless::HeadlessHost host(backends::headless::HeadlessHost::Options{});
    engine::Camera camera;
    BoardScroll scroll(host.Context());
    host.Clock().Advance();
    scroll.Step(camera, 6.0f);
    camera.SetLocalPosition({0.0f, -3.0f, 0.0f});  // a new run puts the camera back
    scroll.Step(camera, 6.0f);
    EXPECT_NEAR(camera.LocalPosition().y, -3.0f + 0.1f, 1e-5f);
}

}  // namespace
}  // namespace vandor::keyfall
