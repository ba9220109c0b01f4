#pragma once

#include "engine/ui/Widget.h"

namespace vandor::engine {

// An on/off switch; its "checkmark" child is shown exactly when it is on.
class Toggle : public Image {
  public:
    explicit Toggle(std::string name = {}, SpriteVisual background = {},
                    SpriteVisual checkmark = {});

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    Image& Checkmark() { return checkmark_; }

  private:
    Image checkmark_;
    bool isOn_ = false;
};

}  // namespace vandor::engine
