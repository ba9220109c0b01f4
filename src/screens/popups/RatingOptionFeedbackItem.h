#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameContext.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// One answer of the rating popup's feedback: a check box with its text, and for the last
// answer a free-text field; typing in the field ticks the box.
class RatingOptionFeedbackItem {
  public:
    static constexpr float kHeight = 96.0f;

    RatingOptionFeedbackItem(engine::GameContext& context, engine::Node& parent,
                             engine::Vec2 position, float width, bool hasInput);
    RatingOptionFeedbackItem(const RatingOptionFeedbackItem&) = delete;
    RatingOptionFeedbackItem& operator=(const RatingOptionFeedbackItem&) = delete;

    void SetTextOption(const std::string& key);
    bool IsChecked() const { return toggle_->IsOn(); }
    void SetChecked(bool on) { toggle_->SetIsOn(on); }
    // The typed text for an item with a field, else the answer's text.
    std::string GetComment() const;

    engine::Toggle& Toggle() { return *toggle_; }
    engine::Label& Label() { return *lbOption_; }
    engine::InputField* InputText() { return inputText_.get(); }

    // Raised when the box changes; set (replacing any earlier one) by the popup.
    std::function<void(bool)> OnCheckedValueChanged;

  private:
    engine::GameContext& context_;
    std::unique_ptr<engine::Toggle> toggle_;
    std::unique_ptr<engine::Image> box_;
    std::unique_ptr<engine::Label> lbOption_;
    std::unique_ptr<engine::InputField> inputText_;
};

}  // namespace vandor::keyfall
