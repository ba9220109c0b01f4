#pragma once

#include <map>
#include <string>
#include <vector>

#include "records/NoteData.h"

namespace vandor::keyfall {

// What one MIDI file converts to.
struct MidiData {
    std::string songName;
    float beatsPerMinute = 0.0f;
    float deltaTickPerQuarterNote = 0.0f;
    int denominator = 0;
    float delay = 0.0f;
    std::map<int, std::vector<NoteData>> notesData;  // track index -> notes
};

}  // namespace vandor::keyfall
