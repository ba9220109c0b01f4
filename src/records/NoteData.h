#pragma once

#include <cstdint>

namespace vandor::keyfall {

// One sounded note of a track.
struct NoteData {
    float timeAppear = 0.0f;  // seconds from the start of the song
    int nodeID = 0;           // MIDI note number
    float duration = 0.0f;    // seconds
    int durationInTick = 0;
    std::int64_t tickAppear = 0;  // wide: a long track passes 2^31 ticks
    float volume = 0.0f;          // Note-On velocity / 127

    bool operator==(const NoteData&) const = default;
};

}  // namespace vandor::keyfall
