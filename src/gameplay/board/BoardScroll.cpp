#include "gameplay/board/BoardScroll.h"

#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

void BoardScroll::Step(engine::Camera& camera, float speed) {
    const engine::Vec3 before = camera.LocalPosition();
    camera.SetLocalPosition(
        {before.x, before.y + speed * context_.Clock().SmoothDeltaTime(), before.z});
    delta_ = camera.LocalPosition() - before;
}

void BoardScroll::MoveDown(engine::Camera& camera, float worldDistance) {
    const engine::Vec3 c = camera.LocalPosition();
    context_.Get<engine::TweenManager>().MoveLocal(
        camera, {c.x, c.y - worldDistance, c.z}, {.duration = 0.5f, .ease = engine::Ease::OutQuad});
}

}  // namespace vandor::keyfall
