#include "screens/menu/MenuBarTween.h"

#include <cmath>

namespace vandor::keyfall {

namespace {

float Distance(engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

MenuBarTween::MenuBarTween(engine::TweenManager& tweens, engine::Node& bar, engine::Vec3 offset)
    : tweens_(tweens), bar_(bar), from_(bar.LocalPosition() + offset), to_(bar.LocalPosition()) {}

MenuBarTween::~MenuBarTween() {
    tweens_.Kill(tween_);
}

void MenuBarTween::JumpToStart() {
    tweens_.Kill(tween_);
    tween_ = engine::kNoTween;
    bar_.SetLocalPosition(from_);
}

void MenuBarTween::MoveTo(engine::Vec3 target) {
    tweens_.Kill(tween_);
    tween_ = engine::kNoTween;
    const float whole = Distance(from_, to_);
    const float left = Distance(bar_.LocalPosition(), target);
    if (whole <= 0.0f || left <= 0.0f) {
        bar_.SetLocalPosition(target);
        return;
    }
    engine::TweenSpec spec;
    spec.duration = kDuration * left / whole;
    spec.ease = engine::Ease::OutQuad;
    tween_ = tweens_.MoveLocal(bar_, target, spec);
}

}  // namespace vandor::keyfall
