#pragma once

#include <optional>
#include <span>

#include <SDL_scancode.h>

namespace vandor::backends::desktop {

// What a bound key means to the game.
enum class KeyAction {
    Column0,
    Column1,
    Column2,
    Column3,
    PressStart,  // the start tile, or "play again" once a run has ended
    Back,        // the device's Back key
    ToggleFullscreen,
};

struct KeyBinding {
    SDL_Scancode key;
    KeyAction action;
};

// Every key the game listens to. Scancodes, so the columns sit under the same
// fingers on any keyboard layout.
std::span<const KeyBinding> KeyBindings();

std::optional<KeyAction> ActionForKey(SDL_Scancode key);

// The board column a column action plays, or none for other actions.
std::optional<int> ColumnOf(KeyAction action);

}  // namespace vandor::backends::desktop
