/*
 * Tests the desktop key table from both ends: single keys are looked up through ActionForKey and
 * ColumnOf, and the whole table from KeyBindings is walked for repeats. Failures print SDL's name
 * for the key.
 */
#include "backends/desktop/input/InputBindings.h"

#include <set>

#include <SDL_keyboard.h>

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

TEST(InputBindingsTest, KeysMeanWhatThePlayerIsTold) {
    struct Case {
        SDL_Scancode key;
        KeyAction action;
        std::optional<int> column;
    };
    const Case cases[] = {
        {SDL_SCANCODE_D, KeyAction::Column0, 0},
        {SDL_SCANCODE_F, KeyAction::Column1, 1},
        {SDL_SCANCODE_J, KeyAction::Column2, 2},
        {SDL_SCANCODE_K, KeyAction::Column3, 3},
        {SDL_SCANCODE_SPACE, KeyAction::PressStart, {}},
        {SDL_SCANCODE_RETURN, KeyAction::PressStart, {}},
        {SDL_SCANCODE_ESCAPE, KeyAction::Back, {}},
        {SDL_SCANCODE_F11, KeyAction::ToggleFullscreen, {}},
    };
    for (const Case& c : cases) {
        const auto action = ActionForKey(c.key);
        ASSERT_TRUE(action.has_value()) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(*action, c.action) << SDL_GetScancodeName(c.key);
        // Compared as optionals: Space must give no column at all, so a ColumnOf that answered 0
        // for it would fail here.
        EXPECT_EQ(ColumnOf(*action), c.column) << SDL_GetScancodeName(c.key);
    }
    EXPECT_FALSE(ActionForKey(SDL_SCANCODE_A).has_value());
}

TEST(InputBindingsTest, NoKeyIsBoundTwice) {
    std::set<SDL_Scancode> seen;
    for (const KeyBinding& binding : KeyBindings()) {
        // A second insert of the same key returns false. Two keys may still share one action, as
        // Space and Return do.
        EXPECT_TRUE(seen.insert(binding.key).second) << SDL_GetScancodeName(binding.key);
    }
}

}  // namespace
}  // namespace vandor::backends::desktop
