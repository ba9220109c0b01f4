#pragma once

namespace vandor::platform {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Canceled;
    // Screen pixels, origin at the lower-left corner, y up.
    float x = 0.0f;
    float y = 0.0f;
};

// The touches of the current frame, in the order the device reports them.
class Input {
  public:
    virtual ~Input() = default;

    virtual int TouchCount() const = 0;
    virtual Touch GetTouch(int index) const = 0;
};

}  // namespace vandor::platform
