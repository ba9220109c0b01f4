#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::engine {

// A one-line text box the player types into. A tap gives it the keyboard
// focus (the interface sends it the typed text); its placeholder shows while
// it is empty. Text is UTF-8; the limit counts characters, not bytes.
class InputField : public Image {
  public:
    InputField(UiSystem& ui, std::string name, SpriteVisual background = {}, TextVisual text = {},
               TextVisual placeholder = {});
    ~InputField() override;

    const std::string& GetText() const { return text_.GetText(); }
    // Set by the game: cut to the limit, raises nothing.
    void SetText(std::string_view text);
    Label& TextLabel() { return text_; }
    Label& Placeholder() { return placeholder_; }
    void SetSize(Vec2 size) override;

    // 0: no limit.
    std::size_t CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(std::size_t limit);
    static std::size_t CountCharacters(std::string_view text);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool IsFocused() const;
    void Focus();

    // What the player typed: appended up to the limit, line breaks and other
    // control characters dropped. ValueChanged is raised when the text changed.
    void Type(std::string_view typed);
    // The last character, as the erase key removes it.
    void EraseBack();

    Event<const std::string&>& ValueChanged() { return valueChanged_; }
    // Raised when the field loses the focus.
    Event<const std::string&>& EditEnded() { return editEnded_; }

  private:
    friend class UiSystem;
    void ShowText(std::string text);
    void Changed();

    UiSystem& ui_;
    Label text_;
    Label placeholder_;
    std::size_t characterLimit_ = 0;
    bool interactable_ = true;
    Event<const std::string&> valueChanged_;
    Event<const std::string&> editEnded_;
};

}  // namespace vandor::engine
