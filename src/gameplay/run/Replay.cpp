/*
 * Turns a recorded run into JSON text and back, and decides whether a replay fits a loaded song.
 * ReplayToJson builds the text section by section; ReplayFromJson reads the same sections through
 * helpers that throw Damaged at the first bad value, and turns that into a message for its caller.
 * Each writer and its reader share key names and tables, so they have to change together.
 * ReplayMismatch describes the loaded bundle afresh and compares the result with the song stored
 * in the replay, a digest standing in for the tiles.
 */
#include "gameplay/run/Replay.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vandor::keyfall {

namespace {

// Single-precision numbers: board positions print as short as they round-trip.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

// Thrown by the reading helpers and caught in ReplayFromJson, so it does not reach callers; its
// text becomes their error message.
struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// These letters are stored in saved replays: changing one makes older texts unreadable or gives
// their touches another phase. NameOf falls back to the first row.
constexpr std::array<std::pair<platform::TouchPhase, const char*>, 5> kPhases{{
    {platform::TouchPhase::Began, "b"},
    {platform::TouchPhase::Moved, "m"},
    {platform::TouchPhase::Stationary, "s"},
    {platform::TouchPhase::Ended, "e"},
    {platform::TouchPhase::Canceled, "c"},
}};

constexpr std::array<std::pair<ReplaySong::Source, const char*>, 3> kSources{{
    {ReplaySong::Source::Packaged, "packaged"},
    {ReplaySong::Source::Bundle, "bundle"},
    {ReplaySong::Source::SongFile, "song file"},
}};

// A running 64-bit FNV-1a hash. A value goes in as eight bytes, lowest first, whatever the
// machine's byte order, and the result depends on the order of the Add calls.
class Digest {
  public:
    void Add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash_ = (hash_ ^ ((value >> (8 * i)) & 0xffu)) * 0x100000001b3u;
        }
    }
    // Hashes the bit pattern, not a rounded number, so the smallest change shows: 1.0f goes in as
    // 0x3f800000, and 0.0f and -0.0f differ.
    void Add(float value) {
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        Add(static_cast<std::uint64_t>(bits));
    }
    // Widened with its sign, so -1 goes in as eight 0xff bytes, just as it does through the
    // std::int64_t overload.
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void Add(std::int64_t value) { Add(static_cast<std::uint64_t>(value)); }
    std::string Hex() const {
        // Sixteen zero-padded hex digits and the terminator.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325u;
};

// The reference points into `object`, which has to outlive it. The key is checked first because
// operator[] on a const object cannot insert a missing one, and asking for it would be undefined.
const Json& Field(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) {
        throw Damaged(std::string("no \"") + key + "\"");
    }
    return object[key];
}

// Checks the JSON type before converting, since get alone would quietly cut 2.5 to 2 for an int. A
// whole number is accepted for a float field, while -1 is refused for an unsigned one.
template <class T>
T Read(const Json& object, const char* key) {
    const Json& value = Field(object, key);
    const bool fits = std::is_same_v<T, bool>          ? value.is_boolean()
                      : std::is_same_v<T, std::string> ? value.is_string()
                      : std::is_floating_point_v<T>    ? value.is_number()
                      : std::is_unsigned_v<T>          ? value.is_number_unsigned()
                                                       : value.is_number_integer();
    if (!fits) {
        throw Damaged(std::string("\"") + key + "\" has the wrong type");
    }
    return value.get<T>();
}

// A value without a row gets the first name instead of an error, so a new enumerator needs its row
// or it is saved as another one.
template <class Enum, std::size_t N>
const char* NameOf(const std::array<std::pair<Enum, const char*>, N>& names, Enum value) {
    for (const auto& [each, name] : names) {
        if (each == value) {
            return name;
        }
    }
    return names.front().second;
}

// The strict reverse of NameOf: an unknown name throws, and `what` only words the message.
template <class Enum, std::size_t N>
Enum ValueOf(const std::array<std::pair<Enum, const char*>, N>& names, const std::string& name,
             const char* what) {
    for (const auto& [each, text] : names) {
        if (name == text) {
            return each;
        }
    }
    throw Damaged(std::string("unknown ") + what + " \"" + name + "\"");
}

Json SongJson(const ReplaySong& song) {
    Json out = Json::object();
    out["id"] = song.id;
    out["version"] = song.version;
    out["tiles"] = song.tiles;
    out["source"] = NameOf(kSources, song.source);
    out["path"] = song.path;
    out["tickPerTile"] = song.tickPerTile;
    out["maxBpm"] = song.maxBpm;
    return out;
}

// Every key is required, even where the value is empty as `path` may be, so a cut-down section is
// refused instead of being filled with defaults.
ReplaySong SongFrom(const Json& in) {
    ReplaySong song;
    song.id = Read<std::string>(in, "id");
    song.version = Read<int>(in, "version");
    song.tiles = Read<std::string>(in, "tiles");
    song.source = ValueOf(kSources, Read<std::string>(in, "source"), "song source");
    song.path = Read<std::string>(in, "path");
    song.tickPerTile = Read<int>(in, "tickPerTile");
    song.maxBpm = Read<float>(in, "maxBpm");
    return song;
}

Json SettingsJson(const ReplaySettings& settings) {
    Json out = Json::object();
    out["fps"] = settings.fps;
    out["screenWidth"] = settings.screenWidth;
    out["screenHeight"] = settings.screenHeight;
    out["listen"] = settings.listen;
    out["continues"] = settings.continues;
    out["minutesPlayed"] = settings.minutesPlayed;
    out["skin"] = settings.skin;
    out["config"] = settings.config;
    return out;
}

ReplaySettings SettingsFrom(const Json& in) {
    ReplaySettings settings;
    settings.fps = Read<float>(in, "fps");
    settings.screenWidth = Read<int>(in, "screenWidth");
    settings.screenHeight = Read<int>(in, "screenHeight");
    settings.listen = Read<bool>(in, "listen");
    settings.continues = Read<bool>(in, "continues");
    settings.minutesPlayed = Read<int>(in, "minutesPlayed");
    settings.skin = Read<int>(in, "skin");
    settings.config = Read<std::string>(in, "config");
    // The frame rate range is tested in negated form so that a NaN, which fails both comparisons,
    // is refused too. The limits themselves pass: 1 and 1000 for the rate, 16384 for a side.
    if (!(settings.fps >= 1.0f && settings.fps <= 1000.0f) || settings.screenWidth <= 0 ||
        settings.screenHeight <= 0 || settings.screenWidth > 16384 ||
        settings.screenHeight > 16384) {
        throw Damaged("the frame rate or the screen size is out of range");
    }
    return settings;
}

ReplayTouch TouchFrom(const Json& in, int previousFrame) {
    // The array and its size are checked before the elements, because indexing a const array past
    // its end is undefined.
    if (!in.is_array() || in.size() != 5 || !in[0].is_number_integer() ||
        !in[1].is_number_integer() || !in[2].is_string() || !in[3].is_number() ||
        !in[4].is_number()) {
        throw Damaged("a touch is not [frame, finger, phase, x, y]");
    }
    ReplayTouch touch;
    touch.frame = in[0].get<int>();
    touch.finger = in[1].get<int>();
    touch.phase = ValueOf(kPhases, in[2].get<std::string>(), "touch phase");
    touch.board = {in[3].get<float>(), in[4].get<float>()};
    // Several touches may share a frame: 5, 5, 7 passes, but 7 followed by 6 does not. The first
    // touch is compared with 0, so a negative frame is refused.
    if (touch.frame < previousFrame) {
        throw Damaged("touches are not in frame order");
    }
    return touch;
}

}  // namespace

// The fields and their order are part of what a saved replay relies on: adding, dropping or moving
// one changes the digests, and ReplayMismatch then rejects replays saved before. The note count
// goes in ahead of the notes, so moving a note from one tile to the next changes the result. An
// empty list gives the hash's starting value, "cbf29ce484222325".
std::string TilesDigest(const std::vector<TileData>& tiles) {
    Digest digest;
    for (const TileData& tile : tiles) {
        digest.Add(static_cast<int>(tile.type));
        digest.Add(static_cast<int>(tile.subType));
        digest.Add(tile.soundDelay);
        digest.Add(tile.startTime);
        digest.Add(tile.startTimeInTicks);
        digest.Add(tile.durationInTicks);
        digest.Add(tile.duration);
        // Not the score: placing a tile on the board sets it.
        digest.Add(static_cast<int>(tile.notes.size()));
        for (const NoteData& note : tile.notes) {
            digest.Add(note.timeAppear);
            digest.Add(note.nodeID);
            digest.Add(note.duration);
            digest.Add(note.durationInTick);
            digest.Add(note.tickAppear);
            digest.Add(note.volume);
        }
    }
    return digest.Hex();
}

ReplaySong DescribeSong(const SongTileData& bundle) {
    ReplaySong song;
    // Without a song record the id stays empty and the version 0, but the tiles are still
    // digested.
    if (bundle.songDataModel != nullptr) {
        song.id = bundle.songDataModel->storeID;
        song.version = bundle.songDataModel->version;
        song.tickPerTile = bundle.songDataModel->tickPerTile;
        song.maxBpm = bundle.songDataModel->maxBPM;
    }
    song.tiles = TilesDigest(bundle.titledata);
    return song;
}

// Reports the first difference only, from the broadest to the finest, so the tiles message implies
// that id and version agree. Source, path, tickPerTile and maxBpm are not compared.
std::optional<std::string> ReplayMismatch(const Replay& replay, const SongTileData& bundle) {
    const ReplaySong here = DescribeSong(bundle);
    const ReplaySong& there = replay.song;
    if (here.id != there.id) {
        return "the replay is of song \"" + there.id + "\", not \"" + here.id + "\"";
    }
    if (here.version != there.version) {
        return "the replay is of version " + std::to_string(there.version) + " of \"" + there.id +
               "\", this is version " + std::to_string(here.version);
    }
    if (here.tiles != there.tiles) {
        return "the tiles of \"" + there.id + "\" are not the ones the replay was played on";
    }
    return std::nullopt;
}

std::string ReplayToJson(const Replay& replay) {
    Json out = Json::object();
    out["format"] = Replay::kFormat;
    out["song"] = SongJson(replay.song);
    out["seed"] = replay.seed;
    // The key is left out when there is no second seed, and the reader takes its absence to mean
    // the same.
    if (replay.runSeed) {
        out["runSeed"] = *replay.runSeed;
    }
    out["settings"] = SettingsJson(replay.settings);
    Json pauses = Json::array();
    for (const ReplayPause& pause : replay.pauses) {
        pauses.push_back(Json::array({pause.frame, pause.paused}));
    }
    out["pauses"] = std::move(pauses);
    Json touches = Json::array();
    for (const ReplayTouch& touch : replay.touches) {
        touches.push_back(Json::array({touch.frame, touch.finger, NameOf(kPhases, touch.phase),
                                       touch.board.x, touch.board.y}));
    }
    out["touches"] = std::move(touches);
    // Strings have to be valid UTF-8 here, since dump throws on anything else.
    return out.dump() + "\n";
}

std::optional<Replay> ReplayFromJson(std::string_view text, std::string* error) {
    // With exceptions turned off, broken text gives a discarded value, which is tested before any
    // field is read.
    const Json in = Json::parse(text.begin(), text.end(), nullptr, false);
    const auto fail = [&](const std::string& why) -> std::optional<Replay> {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    if (in.is_discarded()) {
        return fail("not JSON (cut short or damaged)");
    }
    try {
        // The format comes first, so a text of another format is reported as such and not as
        // damaged over some field that differs. A top-level value that is not an object fails here
        // as well, through Field.
        if (const int format = Read<int>(in, "format"); format != Replay::kFormat) {
            return fail("replay format " + std::to_string(format) + " (this game reads " +
                        std::to_string(Replay::kFormat) + ")");
        }
        Replay replay;
        replay.song = SongFrom(Field(in, "song"));
        replay.seed = Read<std::uint32_t>(in, "seed");
        if (in.contains("runSeed")) {
            replay.runSeed = Read<std::uint32_t>(in, "runSeed");
        }
        replay.settings = SettingsFrom(Field(in, "settings"));
        const Json& pauses = Field(in, "pauses");
        if (!pauses.is_array()) {
            throw Damaged("\"pauses\" is not a list");
        }
        for (const Json& pause : pauses) {
            if (!pause.is_array() || pause.size() != 2 || !pause[0].is_number_integer() ||
                !pause[1].is_boolean()) {
                throw Damaged("a pause is not [frame, paused]");
            }
            replay.pauses.push_back({pause[0].get<int>(), pause[1].get<bool>()});
        }
        const Json& touches = Field(in, "touches");
        if (!touches.is_array()) {
            throw Damaged("\"touches\" is not a list");
        }
        // Each touch is checked against the one stored just before it, which is why the list is
        // filled in file order.
        for (const Json& touch : touches) {
            replay.touches.push_back(
                TouchFrom(touch, replay.touches.empty() ? 0 : replay.touches.back().frame));
        }
        return replay;
    } catch (const Damaged& damaged) {
        // `replay` is local to the try block, so a half-read run is never handed back.
        return fail(damaged.what());
    } catch (const nlohmann::json::exception& damaged) {
        return fail(damaged.what());
    }
}

}  // namespace vandor::keyfall
