/*
 * Keeps the touches of the current frame in one list that events edit and BeginFrame ages. Press
 * appends an entry, and Move and Release change the newest entry of their source unless it is over
 * or waiting to end. BeginFrame must run before a frame's events, since it drops what ended and
 * resets the phases that those events then set.
 */
#include "backends/common/TouchTracker.h"

#include <algorithm>

namespace vandor::backends {

using platform::TouchPhase;

namespace {
bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}
}  // namespace

void TouchTracker::BeginFrame() {
    // Old ends go before pending ones are turned into Ended below; the other way round, a short
    // tap's end would be erased before the game saw it.
    std::erase_if(touches_, [](const Live& live) { return IsOver(live.touch.phase); });
    for (Live& live : touches_) {
        if (live.endPending) {
            live.endPending = false;
            live.touch.phase = TouchPhase::Ended;
            live.touch.x = live.endX;
            live.touch.y = live.endY;
        } else {
            live.touch.phase = TouchPhase::Stationary;
        }
    }
}

void TouchTracker::Press(TouchSource source, float x, float y) {
    // An ended entry doesn't block a new press, so one source can have two entries in a frame.
    if (Live* live = Find(source); live != nullptr && !IsOver(live->touch.phase)) {
        return;  // already down: a second press without a release is noise
    }
    const int finger = source.kind == TouchSource::Kind::Mouse ? kMouseFinger : FreeFingerId();
    touches_.push_back({source, platform::Touch{finger, TouchPhase::Began, x, y}});
}

void TouchTracker::Move(TouchSource source, float x, float y) {
    Live* live = Find(source);
    if (live == nullptr || IsOver(live->touch.phase) || live->endPending) {
        return;
    }
    live->touch.x = x;
    live->touch.y = y;
    // A touch that moves in its first frame stays Began, just at the newer position.
    if (live->touch.phase != TouchPhase::Began) {
        live->touch.phase = TouchPhase::Moved;
    }
}

void TouchTracker::Release(TouchSource source, float x, float y) {
    Live* live = Find(source);
    if (live == nullptr || IsOver(live->touch.phase) || live->endPending) {
        return;
    }
    if (live->touch.phase == TouchPhase::Began) {
        // A tap shorter than a frame still has to reach the game as a press.
        live->endPending = true;
        live->endX = x;
        live->endY = y;
        return;
    }
    live->touch.phase = TouchPhase::Ended;
    live->touch.x = x;
    live->touch.y = y;
}

void TouchTracker::Release(TouchSource source) {
    if (const Live* live = Find(source)) {
        // Lifts the touch where it last was, for sources such as keys whose release has no
        // position.
        const float x = live->touch.x;
        const float y = live->touch.y;
        Release(source, x, y);
    }
}

void TouchTracker::CancelAll() {
    for (Live& live : touches_) {
        live.endPending = false;
        live.touch.phase = TouchPhase::Canceled;
    }
}

bool TouchTracker::IsDown(TouchSource source) const {
    const Live* live = Find(source);
    return live != nullptr && !IsOver(live->touch.phase) && !live->endPending;
}

std::optional<int> TouchTracker::FingerOf(TouchSource source) const {
    const Live* live = Find(source);
    // Unlike IsDown, this also answers for a touch that has ended but is still listed.
    return live != nullptr ? std::optional<int>(live->touch.fingerId) : std::nullopt;
}

platform::Touch TouchTracker::GetTouch(int index) const {
    // at() throws for an index out of range; a negative one turns into a huge value and throws
    // too.
    return touches_.at(static_cast<std::size_t>(index)).touch;
}

TouchTracker::Live* TouchTracker::Find(TouchSource source) {
    // The newest entry wins: an ended touch and its successor may share a frame.
    for (auto it = touches_.rbegin(); it != touches_.rend(); ++it) {
        if (it->source == source) {
            return &*it;
        }
    }
    return nullptr;
}

const TouchTracker::Live* TouchTracker::Find(TouchSource source) const {
    return const_cast<TouchTracker*>(this)->Find(source);
}

int TouchTracker::FreeFingerId() const {
    // Ended touches hold their id until they are erased. With 1 and 3 taken, the result is 2.
    for (int id = kMouseFinger + 1;; ++id) {
        const bool taken = std::any_of(touches_.begin(), touches_.end(), [id](const Live& live) {
            return live.touch.fingerId == id;
        });
        if (!taken) {
            return id;
        }
    }
}

}  // namespace vandor::backends
