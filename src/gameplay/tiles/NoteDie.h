#pragma once

#include "engine/scene/Node.h"

namespace vandor::keyfall {

// The red tile shown where a wrong tap landed.
class NoteDie : public engine::Node {
  public:
    NoteDie();

    // Tall enough for the row it marks: a vertical scale factor in percent of a tile.
    void Setup(int rowHeight);

    int VerticalScaleFactor() const { return verticalScaleFactor_; }
    engine::Node& SpriteNode() { return sprite_; }

  private:
    engine::Node sprite_;
    int verticalScaleFactor_ = 100;
};

}  // namespace vandor::keyfall
