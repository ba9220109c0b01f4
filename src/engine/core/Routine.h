#pragma once

#include <exception>
#include <functional>
#include <utility>
#include "engine/core/Coroutine.h"

namespace vandor::engine {

// What a routine waits for when it hands control back to the frame loop.
struct NextFrame {};
// Game time: the first frame at or after the seconds have passed.
struct WaitSeconds {
    float seconds = 0.0f;
};
// Real time, unaffected by pauses of game time.
struct WaitRealtime {
    float seconds = 0.0f;
};
// Checked once per frame until it holds.
struct WaitUntil {
    std::function<bool()> condition;
};
// Later in the same frame, once every other phase has run; awaited at the end
// of a frame, the end of the next one.
struct WaitEndOfFrame {};

enum class WaitKind { NextFrame, GameSeconds, RealSeconds, Condition, EndOfFrame };

// A routine that runs over several frames: a C++20 coroutine resumed by the
// Scheduler. Every wait but WaitEndOfFrame lasts at least until the next frame.
class Routine {
  public:
    struct promise_type {
        WaitKind waitKind = WaitKind::NextFrame;
        float waitSeconds = 0.0f;
        std::function<bool()> condition;
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }

        coro::suspend_always await_transform(NextFrame) {
            waitKind = WaitKind::NextFrame;
            return {};
        }
        coro::suspend_always await_transform(WaitSeconds wait) {
            waitKind = WaitKind::GameSeconds;
            waitSeconds = wait.seconds;
            return {};
        }
        coro::suspend_always await_transform(WaitRealtime wait) {
            waitKind = WaitKind::RealSeconds;
            waitSeconds = wait.seconds;
            return {};
        }
        coro::suspend_always await_transform(WaitUntil wait) {
            waitKind = WaitKind::Condition;
            condition = std::move(wait.condition);
            return {};
        }
        coro::suspend_always await_transform(WaitEndOfFrame) {
            waitKind = WaitKind::EndOfFrame;
            return {};
        }
    };

    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Gives up ownership of the coroutine frame (to the Scheduler).
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

  private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

}  // namespace vandor::engine
