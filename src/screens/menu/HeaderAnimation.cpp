/*
 * Runs one named clip on a node by tweening a progress from 0 to 1 and turning it into scale and,
 * for a burst, alpha. Play starts the tween, Apply draws each step, and Rest puts the node back
 * whether the tween ends or Stop cuts it short.
 */
#include "screens/menu/HeaderAnimation.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/Log.h"

namespace vandor::keyfall {

HeaderAnimation::HeaderAnimation(engine::TweenManager& tweens, engine::Node& target, Clip clip)
    : tweens_(tweens), target_(target), clip_(std::move(clip)) {}

HeaderAnimation::~HeaderAnimation() {
    // The tween's callbacks hold this object, so it must not outlive it.
    tweens_.Kill(tween_);
}

void HeaderAnimation::Play(std::string_view clip) {
    if (clip != clip_.name) {
        engine::Log::Warning("The animation of {} has no clip {}", target_.Name(), clip);
        return;
    }
    tweens_.Kill(tween_);
    if (clip_.shape == Shape::Burst) {
        target_.SetActive(true);
    }
    // Draws the first step at once, so a restarted clip drops the scale and alpha it had reached.
    Apply(0.0f);
    engine::TweenSpec spec;
    spec.duration = clip_.duration;
    tween_ = tweens_.Float(
        0.0f, 1.0f, spec, [this](float progress) { Apply(progress); }, [this] { Rest(); });
}

bool HeaderAnimation::IsPlaying(std::string_view clip) const {
    return clip == clip_.name && tweens_.IsActive(tween_);
}

void HeaderAnimation::Stop() {
    tweens_.Kill(tween_);
    Rest();
}

void HeaderAnimation::Apply(float progress) {
    float scale = 1.0f;
    if (clip_.shape == Shape::Burst) {
        scale = std::lerp(1.0f, clip_.peakScale, progress);
        target_.SetAlpha(1.0f - progress);
    } else {
        // Half a sine wave: with a peak of 1.2 the scale is 1 at progress 0, 1.2 at 0.5 and 1
        // again at 1.
        scale = std::lerp(1.0f, clip_.peakScale, std::sin(std::numbers::pi_v<float> * progress));
    }
    target_.SetLocalScale({scale, scale, 1.0f});
}

void HeaderAnimation::Rest() {
    tween_ = engine::kNoTween;
    target_.SetLocalScale({1.0f, 1.0f, 1.0f});
    target_.SetAlpha(1.0f);
    if (clip_.shape == Shape::Burst) {
        target_.SetActive(false);
    }
}

}  // namespace vandor::keyfall
