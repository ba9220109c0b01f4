#pragma once

#include <array>

namespace vandor::engine {

// The parts of a frame, in the order every frame runs them. Per-frame updates
// run first, then the routines of the same phase.
enum class FramePhase {
    // Game logic: per-frame updates, then most routines (the message pump among them).
    Update,
    // Routines that only need a beat every so often (a countdown by the second);
    // it runs in a frame only when the scheduler's slow interval has passed.
    Slow,
    // Work that follows what the frame changed: late updates, tweens, effects.
    LateUpdate,
    // Routines that wait for everything else in the frame to be done.
    EndOfFrame,
};

inline constexpr std::array<FramePhase, 4> kFramePhases = {
    FramePhase::Update, FramePhase::Slow, FramePhase::LateUpdate, FramePhase::EndOfFrame};

}  // namespace vandor::engine
