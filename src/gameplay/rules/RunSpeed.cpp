/*
 * Turns a tempo into tiles per second: 120 BPM with 480 ticks per quarter note, denominator 2 and
 * 240 ticks per tile gives 4.
 */
#include "gameplay/rules/RunSpeed.h"

#include <cmath>

namespace vandor::keyfall {

float TilesPerSecond(float bpm, int tickPerQuarterNote, int denominator, int ticksPerTile) {
    if (ticksPerTile == 0) {
        return 0.0f;
    }
    const float ticksPerBeat = static_cast<float>(tickPerQuarterNote) * 4.0f /
                               std::pow(2.0f, static_cast<float>(denominator));
    return (bpm / 60.0f) * ticksPerBeat / static_cast<float>(ticksPerTile);
}

}  // namespace vandor::keyfall
