/*
 * Sorts SDL window events into taps, scrolls, typed text and Back. Handle sends text and keys to
 * the focused field or the screen stack, while mouse and finger positions are mapped to canvas
 * units and drive a list of pointers. A pointer lives from Press through Move to Release, and its
 * distance from the press point decides whether it is a tap or a drag. Button and finger events
 * are left for the host to pass on; keys used here are reported as consumed.
 */
#include "backends/desktop/input/ScreenInput.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/screens/ScreenStack.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

namespace vandor::backends::desktop {

namespace {

// The mouse is one pointer; each finger of each touch device another.
constexpr std::int64_t kMouseDevice = -1;

float Distance(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

ScreenInput::ScreenInput(engine::ScreenStack& stack, engine::UiSystem& ui, CanvasMapping mapping)
    : stack_(stack), ui_(ui), mapping_(std::move(mapping)) {}

bool ScreenInput::Typing() const {
    const engine::InputField* field = ui_.Focused();
    // A focused field that is inactive or not interactable doesn't count, so keys then keep their
    // game meaning.
    return field != nullptr && field->ActiveInHierarchy() && field->Interactable();
}

bool ScreenInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_TEXTINPUT:
            if (Typing()) {
                ui_.TypeText(event.text.text);
            }
            return true;
        case SDL_KEYDOWN:
            return HandleKey(event);
        case SDL_MOUSEWHEEL:
            return Wheel(event);
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event under SDL_TOUCH_MOUSEID; accepting it
            // here would make one finger two pointers and its tap count twice.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                Press(kMouseDevice, 0,
                      mapping_.fromWindow(static_cast<float>(event.button.x),
                                          static_cast<float>(event.button.y)));
            }
            return false;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                Move(kMouseDevice, 0,
                     mapping_.fromWindow(static_cast<float>(event.motion.x),
                                         static_cast<float>(event.motion.y)));
            }
            return false;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                Release(kMouseDevice, 0,
                        mapping_.fromWindow(static_cast<float>(event.button.x),
                                            static_cast<float>(event.button.y)));
            }
            return false;
        case SDL_FINGERDOWN:
            Press(event.tfinger.touchId, event.tfinger.fingerId,
                  FingerPoint(event.tfinger.x, event.tfinger.y));
            return false;
        case SDL_FINGERMOTION:
            Move(event.tfinger.touchId, event.tfinger.fingerId,
                 FingerPoint(event.tfinger.x, event.tfinger.y));
            return false;
        case SDL_FINGERUP:
            Release(event.tfinger.touchId, event.tfinger.fingerId,
                    FingerPoint(event.tfinger.x, event.tfinger.y));
            return false;
        default:
            return false;
    }
}

bool ScreenInput::HandleKey(const SDL_Event& event) {
    const SDL_Scancode key = event.key.keysym.scancode;
    const bool back = key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK;
    if (Typing()) {
        if (key == SDL_SCANCODE_BACKSPACE) {
            ui_.EraseBack();  // held down, it keeps erasing
        } else if (event.key.repeat == 0 &&
                   (back || key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER)) {
            // Done typing, as a phone's keyboard closes: the field ends its edit.
            ui_.Focus(nullptr);
        }
        // The letters are text now, not the board's columns; full screen still switches.
        return key != SDL_SCANCODE_F11;
    }
    // With no field in use, keys other than Escape and AC_BACK go unclaimed, so column and start
    // keys are left to the host.
    if (!back) {
        return false;
    }
    // Holding the key goes back one step, yet its repeats are still consumed.
    if (event.key.repeat == 0) {
        stack_.Back();
    }
    return true;
}

bool ScreenInput::Wheel(const SDL_Event& event) {
    std::optional<engine::Vec2> at = mapping_.fromWindow(static_cast<float>(event.wheel.mouseX),
                                                         static_cast<float>(event.wheel.mouseY));
    if (!at) {
        return false;
    }
    // One notch away from the player has preciseY 1 and gives delta.y -160; a flipped wheel
    // reports -1 for the same turn, which this sign brings back to -160.
    const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // Turned away from the player the wheel shows what lies above: the content
    // moves down, as under a finger drawn downwards. Scrolled right, it moves left.
    const engine::Vec2 delta{-event.wheel.preciseX * flip * kWheelStep,
                             -event.wheel.preciseY * flip * kWheelStep};
    if (delta.x == 0.0f && delta.y == 0.0f) {
        return false;
    }
    return stack_.Scroll(*at, delta);
}

std::optional<engine::Vec2> ScreenInput::FingerPoint(float x, float y) const {
    // An x of 0.5 in a window 800 wide becomes 400 before it is mapped to the canvas.
    const engine::Vec2 size = mapping_.windowSize();
    return mapping_.fromWindow(x * size.x, y * size.y);
}

ScreenInput::Pointer* ScreenInput::Find(std::int64_t device, std::int64_t id) {
    const auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) {
        return p.device == device && p.id == id;
    });
    // The result points into pointers_, so it must not be used after Press adds or Release erases
    // an entry.
    return it != pointers_.end() ? &*it : nullptr;
}

void ScreenInput::Press(std::int64_t device, std::int64_t id, std::optional<engine::Vec2> at) {
    // A press in the letterbox starts no pointer, so its later moves and release are ignored too.
    if (!at || Find(device, id) != nullptr) {
        return;
    }
    pointers_.push_back({device, id, *at, *at, false});
}

void ScreenInput::Move(std::int64_t device, std::int64_t id, std::optional<engine::Vec2> at) {
    Pointer* pointer = Find(device, id);
    if (pointer == nullptr || !at) {
        return;
    }
    // With the threshold of 24, a press at x 100 ignores a move to 110, scrolls by 30 on reaching
    // 130, then by 5 at 135. Once dragging, a pointer stays a drag even if it returns to its
    // start.
    if (!pointer->dragging && Distance(*at, pointer->pressedAt) < kDragThreshold) {
        return;
    }
    // Once it is a drag, the content follows the whole way from the press.
    const engine::Vec2 from = pointer->dragging ? pointer->last : pointer->pressedAt;
    pointer->dragging = true;
    // The scroll is aimed at the press point, so its target doesn't change when the pointer
    // wanders off the view it began on.
    stack_.Scroll(pointer->pressedAt, {at->x - from.x, at->y - from.y});
    pointer->last = *at;
}

void ScreenInput::Release(std::int64_t device, std::int64_t id, std::optional<engine::Vec2> at) {
    Pointer* pointer = Find(device, id);
    if (pointer == nullptr) {
        return;
    }
    // Copied first because erasing the entry invalidates the pointer. The entry goes even when the
    // release is in the letterbox; otherwise the next Press with that id would be refused.
    const Pointer released = *pointer;
    pointers_.erase(pointers_.begin() + (pointer - pointers_.data()));
    // A press that stayed put is a tap where it began; a drag, or a release in
    // the letterbox, taps nothing.
    if (!released.dragging && at && Distance(*at, released.pressedAt) < kDragThreshold) {
        stack_.Tap(released.pressedAt);
    }
}

}  // namespace vandor::backends::desktop
