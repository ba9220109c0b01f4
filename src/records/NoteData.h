#pragma once

namespace vandor::keyfall {

// One sounded note of a track.
struct NoteData {
    float timeAppear = 0.0f;  // seconds from the start of the song
    int nodeID = 0;           // MIDI note number
    float duration = 0.0f;    // seconds
    int durationInTick = 0;
    int tickAppear = 0;
    float volume = 0.0f;  // Note-On velocity / 127

    bool operator==(const NoteData&) const = default;
};

}  // namespace vandor::keyfall
