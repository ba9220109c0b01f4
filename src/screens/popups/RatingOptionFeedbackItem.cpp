/*
 * Builds an answer line from a toggle, its box and label, and optionally a text field beside it.
 * Changes flow one way: an edit in the field switches the toggle on, and the toggle's own change
 * event then calls the owner's callback. The owner thus hears of typing and tapping through the
 * same path. The context is kept by reference for later text lookups, so it must outlive the item.
 */
#include "screens/popups/RatingOptionFeedbackItem.h"

#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kBoxSize = 60.0f;
const engine::Color kBoxColor = engine::Color::Rgb(0x3a4058);
const engine::Color kTickColor = engine::Color::Rgb(0x2bb673);
const engine::Color kFieldColor = engine::Color::Rgb(0x2a2f42);

}  // namespace

RatingOptionFeedbackItem::RatingOptionFeedbackItem(engine::GameContext& context,
                                                   engine::Node& parent, engine::Vec2 position,
                                                   float width, bool hasInput)
    : context_(context) {
    using namespace layout;
    // Centres the box in the line: (96 - 60) / 2 = 18.
    const float boxY = (kHeight - kBoxSize) / 2.0f;
    // The toggle spans the whole line, so a tap on the text ticks it too.
    const float toggleWidth = hasInput ? width * 0.4f : width;
    toggle_ = Place(std::make_unique<engine::Toggle>("toggle", Fill({0.0f, 0.0f, 0.0f, 0.0f}),
                                                     Fill(kTickColor, 12.0f)),
                    parent, position, {toggleWidth, kHeight});
    box_ = Box("box", *toggle_, {0.0f, boxY}, {kBoxSize, kBoxSize}, Fill(kBoxColor, 14.0f));
    // The lower sort order puts the box behind the checkmark, which would otherwise be covered by
    // it.
    box_->SetSortOrder(-1);
    // Insets the tick by 10 on each side of the box, leaving a 40 by 40 mark inside the 60 by 60
    // square.
    toggle_->Checkmark().SetLocalPosition({10.0f, boxY + 10.0f, 0.0f});
    toggle_->Checkmark().SetSize({kBoxSize - 20.0f, kBoxSize - 20.0f});
    lbOption_ = Text("lbOption", *toggle_, {kBoxSize + 24.0f, 0.0f},
                     {toggleWidth - kBoxSize - 24.0f, kHeight}, 40.0f, engine::TextAlign::Left);
    // The callback is looked up on each change, so it may be set after construction or left empty.
    toggle_->ValueChanged().Subscribe([this](bool on) {
        if (OnCheckedValueChanged) {
            OnCheckedValueChanged(on);
        }
    });
    if (hasInput) {
        engine::TextVisual typed;
        typed.fontSize = 36.0f;
        typed.align = engine::TextAlign::Left;
        engine::TextVisual hint = typed;
        hint.color = engine::Color::Rgb(0x8a90a8);
        inputText_ =
            Place(std::make_unique<engine::InputField>(context.Get<engine::UiSystem>(), "inputText",
                                                       Fill(kFieldColor, 18.0f), typed, hint),
                  parent, {position.x + toggleWidth, position.y + 8.0f},
                  {width - toggleWidth, kHeight - 16.0f});
        inputText_->SetCharacterLimit(200);
        PadField(*inputText_, 20.0f);
        inputText_->ValueChanged().Subscribe([this](const std::string&) {
            // Only the first edit needs to switch the toggle; later ones find it on and leave it
            // alone.
            if (!toggle_->IsOn()) {
                toggle_->SetIsOn(true);
            }
        });
    }
}

void RatingOptionFeedbackItem::SetTextOption(const std::string& key) {
    lbOption_->SetText(context_.Get<engine::Localization>().Get(key));
}

// An item with a field returns the typed text even when that is empty; it does not fall back to
// the label.
std::string RatingOptionFeedbackItem::GetComment() const {
    return inputText_ ? inputText_->GetText() : lbOption_->GetText();
}

}  // namespace vandor::keyfall
