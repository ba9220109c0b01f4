#pragma once

#include "engine/scene/Node.h"

namespace vandor::engine {

// An orthographic camera: its world position is the centre of the view, and
// it shows OrthographicSize() world units above and below that centre.
class Camera : public Node {
  public:
    explicit Camera(std::string name = "Camera") : Node(std::move(name)) {}

    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }

    // Screen pixels have their origin at the lower-left corner, y up.
    Vec3 ScreenToWorld(Vec2 pixel, float screenWidth, float screenHeight) const;
    Vec2 WorldToScreen(Vec3 world, float screenWidth, float screenHeight) const;
    // Half the view's width in world units for a screen of this shape.
    float HalfWidth(float screenWidth, float screenHeight) const;

  private:
    float orthographicSize_ = 5.0f;
};

}  // namespace vandor::engine
