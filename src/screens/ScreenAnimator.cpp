/*
 * Turns a trigger name into a start or end offset and a duration, then drives the root's position
 * and alpha from a single tween.
 */
#include "screens/ScreenAnimator.h"

#include "engine/core/Log.h"

namespace vandor::keyfall {

void ScreenAnimator::SetTrigger(std::string_view trigger) {
    float from = 0.0f;
    float to = 0.0f;
    float duration = kShowDuration;
    if (trigger == "showtoright") {
        from = -kSlide;
    } else if (trigger == "showtoleft") {
        from = kSlide;
    } else if (trigger == "hidetoleft") {
        to = -kSlide;
        duration = kHideDuration;
    } else if (trigger == "hidetoright") {
        to = kSlide;
        duration = kHideDuration;
    } else {
        engine::Log::Warning("Unknown screen animation: {}", trigger);
        return;
    }
    lastTrigger_ = std::string(trigger);
    // Two running tweens would both write the root's position and alpha.
    tweens_.Kill(tween_);
    // The hide triggers are the ones that set a nonzero end.
    const bool showing = to == 0.0f;
    root_.SetLocalPosition({showing ? from : 0.0f, 0.0f, 0.0f});
    root_.SetAlpha(showing ? 0.0f : 1.0f);
    engine::TweenSpec spec;
    spec.duration = duration;
    // At t = 0.25, "showtoright" gives x = -240 * 0.75 = -180 and alpha 0.25.
    tween_ = tweens_.Float(0.0f, 1.0f, spec, [this, from, to, showing](float t) {
        const float x = showing ? from * (1.0f - t) : to * t;
        root_.SetLocalPosition({x, 0.0f, 0.0f});
        root_.SetAlpha(showing ? t : 1.0f - t);
    });
}

}  // namespace vandor::keyfall
