#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vandor::keyfall {

// Tap to sound on simulated time with the game's own pieces: the frame
// scheduler, the note player, the audio manager, the pool bridge and the mixer,
// fed by a simulated sound card. Logic frames and audio callbacks run on
// clocks of their own, and every tap comes at a random moment, so taps meet
// every phase of both.
struct TapLatencyOptions {
    int logicHz = 1000;
    int bufferFrames = 128;
    int taps = 2000;
    unsigned seed = 7;
};

// Seconds, one value per tap.
struct TapLatencyFigures {
    // The touch -> the note's first sample leaving the mixer.
    std::vector<double> total;
    // The touch -> the logic frame that reads it.
    std::vector<double> inputWait;
    // That frame -> the later frame whose scheduler starts the note.
    std::vector<double> frameWait;
    // That frame -> the first sample (the wait for the next audio callback).
    std::vector<double> handOver;
};

struct TapLatencySummary {
    double minMs = 0.0;
    double meanMs = 0.0;
    double maxMs = 0.0;
};

// None, with the reason, when the rates are out of range or the piano does not load.
std::optional<TapLatencyFigures> MeasureTapLatency(const TapLatencyOptions& options,
                                                   std::string* error);
TapLatencySummary Summarize(const std::vector<double>& seconds);

inline constexpr int kMinLogicHz = 10;
inline constexpr int kMaxLogicHz = 10000;
inline constexpr int kMinBufferFrames = 16;
inline constexpr int kMaxBufferFrames = 8192;

}  // namespace vandor::keyfall
