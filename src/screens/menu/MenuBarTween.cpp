/*
 * A single progress value drives the bar's position, and each new move kills the running tween
 * first, so two never write progress at once.
 */
#include "screens/menu/MenuBarTween.h"

#include <cmath>

#include "engine/tween/Ease.h"

namespace vandor::keyfall {

MenuBarTween::MenuBarTween(engine::TweenManager& tweens, engine::Node& bar, engine::Vec3 offset)
    : tweens_(tweens), bar_(bar), from_(bar.LocalPosition() + offset), to_(bar.LocalPosition()) {}

MenuBarTween::~MenuBarTween() {
    // The tween's callbacks capture this, so it must not outlive the object.
    tweens_.Kill(tween_);
}

void MenuBarTween::JumpToStart() {
    tweens_.Kill(tween_);
    tween_ = engine::kNoTween;
    Apply(0.0f);
}

void MenuBarTween::PlayTo(float end) {
    tweens_.Kill(tween_);
    tween_ = engine::kNoTween;
    const float left = std::fabs(end - progress_);
    if (left <= 0.0f) {
        Apply(end);
        return;
    }
    engine::TweenSpec spec;
    // Time scales with the distance left: reversing at progress 0.6 takes 0.3 * 0.6 = 0.18
    // seconds.
    spec.duration = kDuration * left;
    // The end is set exactly, whatever rounding the steps left.
    tween_ = tweens_.Float(
        progress_, end, spec, [this](float progress) { Apply(progress); },
        [this, end] { Apply(end); });
}

void MenuBarTween::Apply(float progress) {
    progress_ = progress;
    bar_.SetLocalPosition(
        engine::Lerp(from_, to_, engine::ApplyEase(engine::Ease::OutQuad, progress)));
}

}  // namespace vandor::keyfall
