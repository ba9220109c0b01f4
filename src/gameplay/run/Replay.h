#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "platform/Input.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

// One touch as the board read it: the frame (counted from the run's preparation),
// the finger, its phase and where it was in board units.
struct ReplayTouch {
    int frame = 0;
    int finger = 0;
    platform::TouchPhase phase = platform::TouchPhase::Began;
    engine::Vec2 board;

    bool operator==(const ReplayTouch&) const = default;
};

// The run was paused (the window went away) or resumed before this frame was read.
struct ReplayPause {
    int frame = 0;
    bool paused = true;

    bool operator==(const ReplayPause&) const = default;
};

// Which song a replay was played on, and where to find it again.
struct ReplaySong {
    enum class Source { Packaged, Bundle, SongFile };

    std::string id;
    int version = 0;
    // A digest of every tile: a song file changed under the same name is another song.
    std::string tiles;
    Source source = Source::Packaged;
    // Bundle and SongFile: the file; Packaged: none (the id names it).
    std::string path;
    // SongFile: how its tiles were made.
    int tickPerTile = 0;
    float maxBpm = 0.0f;

    bool operator==(const ReplaySong&) const = default;
};

// Everything besides the touches that changes how a run goes.
struct ReplaySettings {
    float fps = 60.0f;
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool listen = false;
    bool continues = false;
    // Under ten minutes a new player's easing slows the song down.
    int minutesPlayed = 0;
    // The skin's templates shape the tiles' hit areas.
    int skin = 0;
    // A configuration document; empty: the packaged one.
    std::string config;

    bool operator==(const ReplaySettings&) const = default;
};

// A run that can be played again exactly: the song, the board's seed, the
// settings and every touch the board read.
struct Replay {
    static constexpr int kFormat = 1;

    ReplaySong song;
    // Seeds the board's random choices when the run object is made.
    std::uint32_t seed = 1;
    // When set, the random choices are seeded again just before the run is prepared
    // (a run played after others in one session).
    std::optional<std::uint32_t> runSeed;
    ReplaySettings settings;
    std::vector<ReplayTouch> touches;
    std::vector<ReplayPause> pauses;

    bool operator==(const Replay&) const = default;
};

// The song fields of a replay for this bundle (source and path are the caller's).
ReplaySong DescribeSong(const SongTileData& bundle);
std::string TilesDigest(const std::vector<TileData>& tiles);

// Why this replay cannot be played on `bundle` (another song, version or tiles), or nothing.
std::optional<std::string> ReplayMismatch(const Replay& replay, const SongTileData& bundle);

// JSON text; touches are [frame, finger, phase letter (b m s e c), x, y] to keep it small.
std::string ReplayToJson(const Replay& replay);
// Nothing, with what is wrong in `error`, for text that is not a whole replay of this format.
std::optional<Replay> ReplayFromJson(std::string_view text, std::string* error);

}  // namespace vandor::keyfall
