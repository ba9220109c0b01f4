#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Node.h"
#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

// Slides one bar of the menu between its place off screen (the start) and its place on
// screen (the end): forward brings it in, reverse takes it out. It is one tween played
// either way from where it stands, so a move that turns round halfway takes half the time.
class MenuBarTween {
  public:
    static constexpr float kDuration = 0.3f;

    // The end is where the bar stands now; the start lies `offset` away from it.
    MenuBarTween(engine::TweenManager& tweens, engine::Node& bar, engine::Vec3 offset);
    ~MenuBarTween();
    MenuBarTween(const MenuBarTween&) = delete;
    MenuBarTween& operator=(const MenuBarTween&) = delete;

    void PlayForward() { PlayTo(1.0f); }
    void PlayReverse() { PlayTo(0.0f); }
    // Puts the bar at the start, with no move under way.
    void JumpToStart();

  private:
    void PlayTo(float end);
    void Apply(float progress);

    engine::TweenManager& tweens_;
    engine::Node& bar_;
    engine::Vec3 from_;
    engine::Vec3 to_;
    // The tween's own time, 0 at the start and 1 at the end.
    float progress_ = 1.0f;
    engine::TweenId tween_ = engine::kNoTween;
};

}  // namespace vandor::keyfall
