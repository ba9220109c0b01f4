#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Input.h"

namespace vandor::backends {

// Where a touch comes from: the mouse, one finger on a touch screen, or a key
// that stands in for a finger.
struct TouchSource {
    enum class Kind { Mouse, Finger, Key };
    Kind kind = Kind::Mouse;
    std::int64_t device = 0;
    std::int64_t id = 0;

    static TouchSource Mouse() { return {Kind::Mouse, 0, 0}; }
    static TouchSource Finger(std::int64_t touchDevice, std::int64_t finger) {
        return {Kind::Finger, touchDevice, finger};
    }
    static TouchSource Key(int scancode) { return {Kind::Key, 0, scancode}; }
    bool operator==(const TouchSource&) const = default;
};

// Turns press, move and release events into the per-frame touch list a phone
// reports: a touch is Began in its first frame, Moved or Stationary while held,
// Ended in the frame it lifts, then gone. The mouse is always finger 0; every
// other source gets the lowest free finger id from 1 on.
class TouchTracker : public platform::Input {
  public:
    static constexpr int kMouseFinger = 0;

    // Starts a new frame: touches that ended go, the rest become Stationary.
    void BeginFrame();

    // Positions are screen pixels, origin lower-left, y up.
    void Press(TouchSource source, float x, float y);
    void Move(TouchSource source, float x, float y);
    void Release(TouchSource source, float x, float y);
    void Release(TouchSource source);
    // Every live touch is Canceled this frame (the window lost focus).
    void CancelAll();

    bool IsDown(TouchSource source) const;
    std::optional<int> FingerOf(TouchSource source) const;

    int TouchCount() const override { return static_cast<int>(touches_.size()); }
    platform::Touch GetTouch(int index) const override;

  private:
    struct Live {
        TouchSource source;
        platform::Touch touch;
        // Lifted in the frame it began: it reports Began now and Ended next frame.
        bool endPending = false;
        float endX = 0.0f;
        float endY = 0.0f;
    };

    Live* Find(TouchSource source);
    const Live* Find(TouchSource source) const;
    int FreeFingerId() const;

    std::vector<Live> touches_;
};

}  // namespace vandor::backends
