#pragma once

#include <memory>
#include <vector>

#include "records/NoteData.h"
#include "records/SongDataModel.h"

namespace vandor::keyfall {

// A song ready to be played: its catalogue entry and its two note tracks.
struct LevelDataModel {
    std::shared_ptr<SongDataModel> songData;
    std::vector<NoteData> playbackData;  // track 0: accompaniment
    std::vector<NoteData> noteData;      // track 1: becomes tiles
    float BPM = 0.0f;
    int tickPerQuarterNote = 0;
    int denominator = 0;
};

}  // namespace vandor::keyfall
