#pragma once

#include "engine/core/GameContext.h"
#include "engine/scene/Camera.h"

namespace vandor::keyfall {

// The board's scroll: the camera climbs with the run's speed each frame, and
// the distance of the last step is what held long tiles fill by.
class BoardScroll {
  public:
    explicit BoardScroll(engine::GameContext& context) : context_(context) {}

    // One frame at `speed` world units per second.
    void Step(engine::Camera& camera, float speed);
    // A board that stands still fills no held tile.
    void StandStill() { delta_ = {}; }
    // World units the last step moved.
    engine::Vec3 Delta() const { return delta_; }
    // Eases the camera `worldDistance` back down (the game-over sequences show the tile).
    void MoveDown(engine::Camera& camera, float worldDistance);

  private:
    engine::GameContext& context_;
    engine::Vec3 delta_;
    double climb_ = 0.0;
};

}  // namespace vandor::keyfall
