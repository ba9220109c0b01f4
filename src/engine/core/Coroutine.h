#pragma once

// The coroutine support of whichever standard library builds the game: the browser
// build's has only the pre-standard header, with the same types in another namespace.

#if __has_include(<coroutine>)
#include <coroutine>
namespace vandor::engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace vandor::engine::coro
#else
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#include <experimental/coroutine>
#pragma clang diagnostic pop
namespace vandor::engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace vandor::engine::coro
#endif
