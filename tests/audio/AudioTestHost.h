#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"

namespace vandor::keyfall::testing {

// A headless device whose frames last 1/64 s, a value floats hold exactly, so
// "the first frame at or after the wait" can be computed without rounding.
inline backends::headless::HeadlessHost::Options AudioHostOptions() {
    backends::headless::HeadlessHost::Options options;
    options.fps = 64.0f;
    return options;
}

inline constexpr float kFrame = 1.0f / 64.0f;

// The names of the recorded plays, in order.
inline std::vector<std::string> PlayedNames(const backends::headless::RecordingSoundOutput& sound) {
    std::vector<std::string> names;
    for (const auto& play : sound.Plays()) {
        names.push_back(play.name);
    }
    return names;
}

}  // namespace vandor::keyfall::testing
