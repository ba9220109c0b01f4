#pragma once

// What every fuzz target shares: a quiet log (a line per input would be most of the time
// spent) and a check that stops the run on the spot, so the fuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/Log.h"

namespace vandor::fuzz {

inline void Require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

inline void Quiet() {
    engine::Log::SetConsoleEnabled(false);
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace vandor::fuzz
