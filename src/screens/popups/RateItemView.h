#pragma once

#include <functional>
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// One star of the rating popup: dim, or lit by its starActive picture; a tap reports the
// star's 1-based number.
class RateItemView {
  public:
    static constexpr float kSize = 130.0f;

    RateItemView(engine::UiSystem& ui, engine::Node& parent, engine::Vec2 position, int index);
    RateItemView(const RateItemView&) = delete;
    RateItemView& operator=(const RateItemView&) = delete;

    void SetLit(bool lit) { starActive_->SetActive(lit); }
    bool IsLit() const { return starActive_->ActiveSelf(); }
    engine::Button& Button() { return *button_; }

    int index = 0;
    // Set (replacing any earlier one) by the popup.
    std::function<void(int)> onStarClick;

  private:
    std::unique_ptr<engine::Button> button_;
    std::unique_ptr<engine::Image> starActive_;
};

}  // namespace vandor::keyfall
