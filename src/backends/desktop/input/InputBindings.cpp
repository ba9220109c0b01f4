/*
 * Translates scancodes into game actions and actions into board columns by searching one fixed
 * table, so a key press goes through ActionForKey and then, for column keys, ColumnOf.
 */
#include "backends/desktop/input/InputBindings.h"

#include <array>

namespace vandor::backends::desktop {

namespace {

// Several keys may share an action, but a key belongs in one row: the search in ActionForKey stops
// at the first match.
constexpr std::array kBindings = {
    KeyBinding{SDL_SCANCODE_D, KeyAction::Column0},
    KeyBinding{SDL_SCANCODE_F, KeyAction::Column1},
    KeyBinding{SDL_SCANCODE_J, KeyAction::Column2},
    KeyBinding{SDL_SCANCODE_K, KeyAction::Column3},
    KeyBinding{SDL_SCANCODE_SPACE, KeyAction::PressStart},
    KeyBinding{SDL_SCANCODE_RETURN, KeyAction::PressStart},
    KeyBinding{SDL_SCANCODE_KP_ENTER, KeyAction::PressStart},
    KeyBinding{SDL_SCANCODE_ESCAPE, KeyAction::Back},
    KeyBinding{SDL_SCANCODE_AC_BACK, KeyAction::Back},
    KeyBinding{SDL_SCANCODE_F11, KeyAction::ToggleFullscreen},
};

}  // namespace

std::span<const KeyBinding> KeyBindings() {
    return kBindings;
}

std::optional<KeyAction> ActionForKey(SDL_Scancode key) {
    for (const KeyBinding& binding : kBindings) {
        if (binding.key == key) {
            return binding.action;
        }
    }
    return std::nullopt;
}

// SDL_SCANCODE_J maps to Column2 and so to 2, while PressStart, Back and ToggleFullscreen yield
// none.
std::optional<int> ColumnOf(KeyAction action) {
    switch (action) {
        case KeyAction::Column0:
            return 0;
        case KeyAction::Column1:
            return 1;
        case KeyAction::Column2:
            return 2;
        case KeyAction::Column3:
            return 3;
        default:
            return std::nullopt;
    }
}

}  // namespace vandor::backends::desktop
