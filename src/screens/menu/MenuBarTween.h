#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

// Slides one bar of the menu between its place off screen (the start) and its place on
// screen (the end): forward brings it in, reverse takes it out. A move that turns round
// halfway takes half the time, as a tween played backwards from where it stands would.
class MenuBarTween {
  public:
    static constexpr float kDuration = 0.3f;

    // The end is where the bar stands now; the start lies `offset` away from it.
    MenuBarTween(engine::TweenManager& tweens, engine::Node& bar, engine::Vec3 offset);
    ~MenuBarTween();
    MenuBarTween(const MenuBarTween&) = delete;
    MenuBarTween& operator=(const MenuBarTween&) = delete;

    void PlayForward() { MoveTo(to_); }
    void PlayReverse() { MoveTo(from_); }
    // Puts the bar at the start, with no move under way.
    void JumpToStart();

    engine::Vec3 From() const { return from_; }
    engine::Vec3 To() const { return to_; }
    bool IsPlaying() const { return tweens_.IsActive(tween_); }

  private:
    void MoveTo(engine::Vec3 target);

    engine::TweenManager& tweens_;
    engine::Node& bar_;
    engine::Vec3 from_;
    engine::Vec3 to_;
    engine::TweenId tween_ = engine::kNoTween;
};

}  // namespace vandor::keyfall
