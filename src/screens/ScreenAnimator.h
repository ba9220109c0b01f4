#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

// A screen's slide in and out, played by trigger name: "showtoright" and "showtoleft"
// bring the screen in moving that way, "hidetoleft" and "hidetoright" take it out.
class ScreenAnimator {
  public:
    static constexpr float kShowDuration = 0.2f;
    // Fits inside the time navigation gives a leaving screen.
    static constexpr float kHideDuration = 0.12f;
    static constexpr float kSlide = 240.0f;

    ScreenAnimator(engine::Node& root, engine::TweenManager& tweens)
        : root_(root), tweens_(tweens) {}
    ~ScreenAnimator() { tweens_.Kill(tween_); }
    ScreenAnimator(const ScreenAnimator&) = delete;
    ScreenAnimator& operator=(const ScreenAnimator&) = delete;

    // An unknown trigger is logged and ignored.
    void SetTrigger(std::string_view trigger);
    const std::string& LastTrigger() const { return lastTrigger_; }

  private:
    engine::Node& root_;
    engine::TweenManager& tweens_;
    engine::TweenId tween_ = engine::kNoTween;
    std::string lastTrigger_;
};

}  // namespace vandor::keyfall
