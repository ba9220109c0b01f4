#pragma once

// Calls a callback only when one was given: the manager's callers may pass empty ones.

#include <utility>

namespace vandor::keyfall {

template <typename Callable, typename... Args>
void CallIfSet(const Callable& callback, Args&&... args) {
    if (callback) {
        callback(std::forward<Args>(args)...);
    }
}

}  // namespace vandor::keyfall
