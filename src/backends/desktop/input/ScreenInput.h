#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/math/Vec.h"

union SDL_Event;

namespace vandor::engine {
class ScreenStack;
class UiSystem;
}  // namespace vandor::engine

namespace vandor::backends::desktop {

// Where the window's points land on the game's canvas. The host knows the
// window; tests give fixed answers.
struct CanvasMapping {
    // A window point (window coordinates, origin top-left) in canvas units;
    // none when it lies in the letterbox.
    std::function<std::optional<engine::Vec2>(float windowX, float windowY)> fromWindow;
    // The window's size in window coordinates (finger positions are fractions of it).
    std::function<engine::Vec2()> windowSize;
};

// The window's events for the game's screens: a click or a finger's tap goes
// to the screen stack, the wheel or a drag scrolls the scroll view under the
// pointer, typed text, Backspace and Enter reach the focused text field, and
// Escape is Back. Mouse buttons and fingers are only watched, so the board
// still sees them as touches; keys are taken while a field has the focus.
class ScreenInput {
  public:
    // Canvas units one notch of the wheel scrolls.
    static constexpr float kWheelStep = 160.0f;
    // Canvas units a pointer moves before a press is a drag rather than a tap.
    static constexpr float kDragThreshold = 24.0f;

    ScreenInput(engine::ScreenStack& stack, engine::UiSystem& ui, CanvasMapping mapping);

    // True when the event was the interface's alone (the host passes it no further).
    bool Handle(const SDL_Event& event);
    bool Typing() const;

  private:
    struct Pointer {
        std::int64_t device = 0;
        std::int64_t id = 0;
        engine::Vec2 pressedAt;
        engine::Vec2 last;
        bool dragging = false;
    };

    bool HandleKey(const SDL_Event& event);
    void Press(std::int64_t device, std::int64_t id, std::optional<engine::Vec2> at);
    void Move(std::int64_t device, std::int64_t id, std::optional<engine::Vec2> at);
    void Release(std::int64_t device, std::int64_t id, std::optional<engine::Vec2> at);
    bool Wheel(const SDL_Event& event);
    std::optional<engine::Vec2> FingerPoint(float x, float y) const;
    Pointer* Find(std::int64_t device, std::int64_t id);

    engine::ScreenStack& stack_;
    engine::UiSystem& ui_;
    CanvasMapping mapping_;
    std::vector<Pointer> pointers_;
};

}  // namespace vandor::backends::desktop
