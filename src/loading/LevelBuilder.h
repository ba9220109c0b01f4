#pragma once

// Turns a song file's bytes into a playable level: the tile track and the accompaniment
// track with the song's tempo numbers.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "records/LevelDataModel.h"
#include "records/SongDataModel.h"

namespace vandor::keyfall {

inline constexpr int kNoteTrack = 1;      // its notes become tiles
inline constexpr int kPlaybackTrack = 0;  // sounds along with the tiles

// Parses every track and builds the level for `song`. A file that does not parse, has
// no note track or no playback track, or whose tempo numbers or note count are past
// SongLimits, gives nothing, a warning in the log and the reason
// in `error` when given. The note lists stay in the order the parser made them.
std::optional<LevelDataModel> BuildLevel(std::span<const std::uint8_t> bytes,
                                         std::shared_ptr<SongDataModel> song,
                                         std::string* error = nullptr);

}  // namespace vandor::keyfall
