#pragma once

#include "engine/ui/Widget.h"

namespace vandor::engine {

// A progress bar: the fill child's width follows the value 0..1.
class Slider : public Image {
  public:
    explicit Slider(std::string name = {}, SpriteVisual background = {}, SpriteVisual fill = {});

    float Value() const { return value_; }
    void SetValue(float value);
    Image& Fill() { return fill_; }
    void SetSize(Vec2 size) override;

  private:
    Image fill_;
    float value_ = 0.0f;
};

}  // namespace vandor::engine
