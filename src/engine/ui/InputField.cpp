/*
 * Edits one line of UTF-8 text held in a label, with a placeholder label shown while it is empty.
 * Limits and erasing count characters, not bytes, so a multi-byte character is never split. Every
 * edit ends in ShowText, but only Type and EraseBack go on to Changed; text set by code raises no
 * event. Focus is kept in the UiSystem, which the field asks and updates.
 */
#include "engine/ui/InputField.h"

namespace vandor::engine {

namespace {

bool IsContinuationByte(char byte) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character; any other byte starts one.
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// The first `count` characters of the text.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cut falls where the character after the last wanted one starts: for "aéb" and a
        // count of 2 that is byte 3, after both bytes of "é".
        if (!IsContinuationByte(text[i]) && seen++ == count) {
            return text.substr(0, i);
        }
    }
    return text;
}

}  // namespace

InputField::InputField(UiSystem& ui, std::string name, SpriteVisual background, TextVisual text,
                       TextVisual placeholder)
    : Image(std::move(name), std::move(background)),
      ui_(ui),
      text_("Text", std::move(text)),
      placeholder_("Placeholder", std::move(placeholder)) {
    for (Label* label : {&text_, &placeholder_}) {
        label->SetParent(this);
        label->SetSize(Size());
    }
    ShowText({});
}

InputField::~InputField() {
    if (IsFocused()) {
        // Not through Focus(nullptr): this field's events are going away with it.
        ui_.focused_ = nullptr;
    }
}

std::size_t InputField::CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (char byte : text) {
        count += IsContinuationByte(byte) ? 0u : 1u;
    }
    return count;
}

void InputField::SetText(std::string_view text) {
    // A limit of 0 means no limit.
    ShowText(std::string(characterLimit_ > 0 ? FirstCharacters(text, characterLimit_) : text));
}

void InputField::SetCharacterLimit(std::size_t limit) {
    characterLimit_ = limit;
    // Applies the new limit to the text already there.
    SetText(GetText());
}

void InputField::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable && IsFocused()) {
        // A field that can no longer be used must not keep the keyboard.
        ui_.Focus(nullptr);
    }
}

void InputField::SetSize(Vec2 size) {
    Image::SetSize(size);
    text_.SetSize(size);
    placeholder_.SetSize(size);
}

bool InputField::IsFocused() const {
    return ui_.Focused() == this;
}

void InputField::Focus() {
    if (interactable_) {
        ui_.Focus(this);
    }
}

void InputField::Type(std::string_view typed) {
    std::string text = GetText();
    const std::size_t length = CountCharacters(text);
    // Without a limit the byte count is room enough, as each character takes at least one byte.
    std::size_t room = characterLimit_ == 0       ? typed.size()
                       : characterLimit_ > length ? characterLimit_ - length
                                                  : 0;
    for (std::size_t i = 0; i < typed.size() && room > 0;) {
        std::size_t end = i + 1;
        while (end < typed.size() && IsContinuationByte(typed[end])) {
            ++end;
        }
        const auto lead = static_cast<unsigned char>(typed[i]);
        // Control characters are dropped and use no room: with room for one, a newline followed by
        // "ab" adds just "a".
        if (lead >= 0x20u && lead != 0x7Fu) {
            text.append(typed.substr(i, end - i));
            --room;
        }
        i = end;
    }
    // Input that added nothing raises no event.
    if (text != GetText()) {
        ShowText(std::move(text));
        Changed();
    }
}

void InputField::EraseBack() {
    std::string text = GetText();
    if (text.empty()) {
        return;
    }
    std::size_t cut = text.size() - 1;
    // Steps back to the byte that starts the last character, so erasing from "aé" leaves "a".
    while (cut > 0 && IsContinuationByte(text[cut])) {
        --cut;
    }
    text.erase(cut);
    ShowText(std::move(text));
    Changed();
}

void InputField::ShowText(std::string text) {
    // Tested before the text is moved into the label below.
    placeholder_.SetActive(text.empty());
    text_.SetText(std::move(text));
}

void InputField::Changed() {
    // A copy: a listener may change the field.
    const std::string text = GetText();
    valueChanged_.Raise(text);
}

}  // namespace vandor::engine
