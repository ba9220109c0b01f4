#pragma once

// keyfall-cli simulate --from-start: the whole game, headless, from its start.

#include <cstdint>
#include <string>

namespace vandor::cli {

struct FromStartOptions {
    std::string song;
    std::string bot = "perfect";
    std::uint32_t seed = 1;
    std::string continueAnswer = "never";
    int runs = 1;
    std::string dataDirectory;
    float fps = 60.0f;
    float maxSeconds = 3600.0f;
    bool json = false;
    bool verbose = false;
};

// Plays the runs and prints what happened; fails the command when the flow breaks.
void RunFromStart(const FromStartOptions& options);

}  // namespace vandor::cli
