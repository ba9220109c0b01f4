#pragma once

#include "engine/math/Vec.h"
#include "platform/Input.h"

namespace vandor::keyfall {

// What the board remembers of one finger: its last phase and screen position.
struct TouchCover {
    explicit TouchCover(int finger = 0) : fingerId(finger) {}

    platform::TouchPhase phase = platform::TouchPhase::Canceled;
    engine::Vec3 position;  // screen pixels, z 0
    int fingerId = 0;
};

}  // namespace vandor::keyfall
