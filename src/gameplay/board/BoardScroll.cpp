#include "gameplay/board/BoardScroll.h"

#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

void BoardScroll::Step(engine::Camera& camera, float speed) {
    const engine::Vec3 before = camera.LocalPosition();
    // The climb is summed in double: at a thousand steps a second, float sums of the
    // small steps would round the same way each time and drift from the song.
    if (static_cast<float>(climb_) != before.y) {
        climb_ = before.y;  // moved by something else (a tween, a new run)
    }
    climb_ += static_cast<double>(speed * context_.Clock().SmoothDeltaTime());
    camera.SetLocalPosition({before.x, static_cast<float>(climb_), before.z});
    delta_ = camera.LocalPosition() - before;
}

void BoardScroll::MoveDown(engine::Camera& camera, float worldDistance) {
    const engine::Vec3 c = camera.LocalPosition();
    context_.Get<engine::TweenManager>().MoveLocal(
        camera, {c.x, c.y - worldDistance, c.z}, {.duration = 0.5f, .ease = engine::Ease::OutQuad});
}

}  // namespace vandor::keyfall
