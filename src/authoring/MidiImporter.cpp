/*
 * Turns the bytes of a MIDI file into a song with two layers: an arrangement of the notes at their
 * own times, and a melody snapped to a grid of tiles. ImportMidi() runs the steps: TimeMap turns
 * file ticks into seconds, ReadNotes() pairs note-ons with note-offs, TopVoice() or a chosen track
 * supplies the melody, ChooseTile() picks the grid step and QuantizeMelody() builds the tiles.
 * Going through seconds folds tempo changes into the note positions, so the result can be written
 * at one tempo and one division. The report counts repairs, merges and drops along the way, and
 * input that cannot be used ends in an ImportError.
 */
#include "authoring/MidiImporter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <spdlog/fmt/fmt.h>

#include "loading/MidiFile.h"
#include "loading/SongLimits.h"

namespace vandor::keyfall::authoring {

namespace {

constexpr int kDivision = 480;  // of the written song
// Channels count from 0 here, so this is the one MIDI users know as channel 10.
constexpr int kPercussionChannel = 9;
constexpr int kMaxTileChord = 3;
constexpr int kLongestTile = 8;  // in tiles: longer holds are cut
// Ticks between the keys of one chord as a hand strikes it (a 48th note at our division).
constexpr std::uint32_t kChordSpread = 40;
// Tile lengths a song may use, at kDivision: sixteenth, eighth triplet, eighth, quarter
// triplet, quarter, half note.
constexpr std::array<int, 6> kTileChoices = {120, 160, 240, 320, 480, 960};
// These two limits steer ChooseTile() only; a tile length given in the options is not held to
// them.
constexpr double kFastestTilesPerSecond = 6.0;
constexpr double kSlowestTilesPerSecond = 1.0;
constexpr double kLongestSong = 30.0 * 60.0;  // seconds: a song, not a day of music

// A paired note in real time, after the tempo map and before any grid. The track is kept so that
// ImportMidi() can still pick out one track as the melody.
struct RawNote {
    int track = 0;
    double start = 0.0;  // seconds
    double end = 0.0;
    int key = 0;
    int velocity = 0;
};

// Seconds of a tick of the file, through its tempo changes (or its SMPTE rate).
class TimeMap {
  public:
    explicit TimeMap(const MidiFile& file, ImportReport& report) {
        const std::uint16_t division = file.RawDivision();
        if ((division & 0x8000) != 0) {
            report.smpte = true;
            // With the top bit set, the high byte is the negated frame rate and the low byte the
            // ticks per frame. For 0xE728, 0xE7 is -25 as a signed byte, so 25 frames of 40 ticks
            // make 1000 ticks a second.
            const int frames = -static_cast<std::int8_t>(division >> 8);
            // By the MIDI convention 29 stands for the 29.97 drop-frame rate.
            const double fps = frames == 29 ? 29.97 : frames;
            const int perFrame = division & 0xFF;
            if (fps <= 0.0 || perFrame == 0) {
                throw ImportError("its SMPTE timing is not valid");
            }
            secondsPerTick_ = 1.0 / (fps * perFrame);
            // Leaves segments_ empty, which is how Seconds() knows to use the fixed rate. Tempo
            // events are not read in this case, and Mpqn() stays at the default.
            return;
        }
        ticksPerQuarter_ = division;
        if (ticksPerQuarter_ == 0) {
            throw ImportError("its header gives 0 ticks per quarter note");
        }
        std::vector<std::pair<std::uint64_t, std::uint32_t>> tempos;
        for (const MidiMetaEvent& event : file.MetaEvents(midi::kMetaTempo)) {
            if (event.data.size() >= 3) {
                // Three bytes, highest first, give the microseconds per quarter note: 07 A1 20 is
                // 500000, or 120 BPM.
                const std::uint32_t mpqn = (std::uint32_t{event.data[0]} << 16) |
                                           (std::uint32_t{event.data[1]} << 8) | event.data[2];
                // A tempo of 0 would freeze time in Seconds() and be a divisor in ImportMidi(), so
                // it is ignored.
                if (mpqn > 0) {
                    tempos.emplace_back(event.tick, mpqn);
                }
            }
        }
        // The segments need rising ticks. Stable order means that of two tempos on one tick, the
        // later one in the list takes effect.
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!tempos.empty()) {
            mpqn_ = tempos.front().second;
        }
        // The first segment always starts at tick 0. If the first tempo event comes later, the
        // default tempo covers the time before it, although Mpqn() still reports that first event.
        segments_.push_back({0, 0.0,
                             tempos.empty() || tempos.front().first > 0 ? MidiFile::kDefaultMpqn
                                                                        : tempos.front().second});
        for (const auto& [tick, mpqn] : tempos) {
            // Repeating the current tempo adds no segment and does not count as a change.
            if (mpqn != segments_.back().mpqn) {
                // Seconds() works here on the segments built so far. At 480 ticks per quarter,
                // 500000 up to tick 960 and 250000 after it puts the new segment at 1.0 s, and
                // tick 1440 then falls at 1.25 s.
                segments_.push_back({tick, Seconds(tick), mpqn});
                ++report.tempoChanges;
            }
        }
    }

    double Seconds(std::uint64_t tick) const {
        if (segments_.empty()) {
            return static_cast<double>(tick) * secondsPerTick_;
        }
        auto segment =
            std::upper_bound(segments_.begin(), segments_.end(), tick,
                             [](std::uint64_t t, const Segment& s) { return t < s.tick; });
        // upper_bound gives the first segment that starts after the tick, so the one before it
        // holds the tick. Stepping back is valid because the first segment starts at 0.
        --segment;
        return segment->seconds +
               static_cast<double>(tick - segment->tick) * segment->mpqn / 1e6 / ticksPerQuarter_;
    }

    // The one tempo of the written song: the file's first.
    std::uint32_t Mpqn() const { return mpqn_; }

  private:
    // Carries the time already elapsed at its first tick, so a lookup needs one segment and no sum
    // over the earlier ones.
    struct Segment {
        std::uint64_t tick;
        double seconds;
        std::uint32_t mpqn;
    };
    int ticksPerQuarter_ = 0;
    double secondsPerTick_ = 0.0;
    std::uint32_t mpqn_ = MidiFile::kDefaultMpqn;
    std::vector<Segment> segments_;
};

// Pairs notes separately for each track, channel and key, then merges the tracks into one list
// ordered by time.
std::vector<RawNote> ReadNotes(const MidiFile& file, const TimeMap& time, ImportReport& report) {
    std::vector<RawNote> notes;
    for (std::size_t track = 0; track < file.TrackCount(); ++track) {
        struct Pending {
            std::uint64_t tick;
            int velocity;
        };
        std::map<int, std::vector<Pending>> pending;  // channel * 128 + key
        // Follows the latest event of the track; notes still open at the end are closed there.
        std::uint64_t lastTick = 0;
        const auto close = [&](int slot, const Pending& on, std::uint64_t off) {
            notes.push_back({static_cast<int>(track), time.Seconds(on.tick), time.Seconds(off),
                             slot % 128, on.velocity});
        };
        file.ForEachEvent(track, [&](const MidiEvent& event) {
            lastTick = event.tick;
            if (event.kind != MidiEventKind::NoteOn && event.kind != MidiEventKind::NoteOff) {
                return true;
            }
            if (event.Channel() == kPercussionChannel) {
                // Drum hits are only counted. They reach neither the arrangement nor the melody.
                report.drumNotes += event.kind == MidiEventKind::NoteOn ? 1 : 0;
                return true;
            }
            // Channel 2, key 60 gives slot 316, and 316 % 128 brings back key 60 in close().
            const int slot = event.Channel() * 128 + (event.data1 & 0x7F);
            if (event.kind == MidiEventKind::NoteOn) {
                pending[slot].push_back({event.tick, event.data2 & 0x7F});
                return true;
            }
            auto& stack = pending[slot];
            if (stack.empty()) {
                ++report.strayNoteOffs;
                return true;
            }
            // A note-off ends the newest open note of its key. Ons at 0 and 100 with offs at 200
            // and 300 give the notes 100 to 200 and 0 to 300.
            close(slot, stack.back(), event.tick);
            stack.pop_back();
            return true;
        });
        for (const auto& [slot, stack] : pending) {
            for (const Pending& on : stack) {
                close(slot, on, lastTick);
                ++report.unclosedNotes;
            }
        }
    }
    // For equal starts the higher key comes first, so TopVoice() meets the top of a chord before
    // its lower notes. TopVoice() and QuantizeMelody() both depend on the time order.
    std::stable_sort(notes.begin(), notes.end(), [](const RawNote& a, const RawNote& b) {
        return a.start < b.start || (a.start == b.start && a.key > b.key);
    });
    return notes;
}

// The highest note sounding at every moment: a note starting under a higher one that still
// sounds is left to the accompaniment; a higher one cuts the note it starts under.
std::vector<RawNote> TopVoice(const std::vector<RawNote>& notes, double sameOnset) {
    std::vector<RawNote> voice;
    for (const RawNote& note : notes) {
        // The tiny tolerance absorbs rounding in the seconds, so a note that starts just as the
        // last one ends counts as following it and not as overlapping.
        if (voice.empty() || note.start >= voice.back().end - 1e-9) {
            voice.push_back(note);
            continue;
        }
        RawNote& held = voice.back();
        // Skipped for good: a lower note that outlasts the higher one does not come back into the
        // voice when that one ends.
        if (note.key <= held.key) {
            continue;
        }
        if (note.start - held.start <= sameOnset) {
            held = note;  // the same chord: its top note
        } else {
            // Key 60 held from 0 to 2 s with key 64 starting at 1 s becomes 60 from 0 to 1 s, then
            // 64. The lower key is not resumed afterwards.
            held.end = note.start;
            voice.push_back(note);
        }
    }
    return voice;
}

// Rounds to the nearest tick, so equal times always give equal ticks.
std::uint32_t ToTick(double seconds, double ticksPerSecond) {
    return static_cast<std::uint32_t>(std::llround(std::max(0.0, seconds) * ticksPerSecond));
}

// A tile a little shorter than most gaps between the melody's notes, then kept playable.
int ChooseTile(const std::vector<std::uint32_t>& onsets, double tilesPerSecondAtQuarter) {
    std::vector<std::uint32_t> gaps;
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        // Notes struck together have no gap between them and must not pull the typical gap down to
        // 0.
        if (onsets[i] > onsets[i - 1]) {
            gaps.push_back(onsets[i] - onsets[i - 1]);
        }
    }
    std::size_t choice = 4;  // a quarter note for a melody of one note
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        const double typical = gaps[gaps.size() / 5];  // a fifth of the gaps are shorter
        choice = 0;
        // Takes the longest choice up to an eighth above the typical gap. A gap of 220 allows
        // 247.5 and so picks 240; a gap of 100 allows 112.5, below every choice, and stays at 120.
        for (std::size_t i = 0; i < kTileChoices.size(); ++i) {
            if (kTileChoices[i] <= typical * 1.125) {
                choice = i;
            }
        }
    }
    // Too fast or too slow to play: double or halve the tile, keeping its kind of grid.
    int tile = kTileChoices[choice];
    const auto rate = [&](int ticks) { return tilesPerSecondAtQuarter * kDivision / ticks; };
    // At two quarter notes a second, a tile of 120 means 8 tiles a second, so it doubles to 240
    // and 4 a second. At most one of the two loops changes the tile, since a doubling that ends
    // under the upper limit still leaves more than 3 a second.
    while (rate(tile) > kFastestTilesPerSecond && tile * 2 <= kTileChoices.back()) {
        tile *= 2;
    }
    while (rate(tile) < kSlowestTilesPerSecond && tile / 2 >= kTileChoices.front() &&
           tile % 2 == 0) {
        tile /= 2;
    }
    return tile;
}

struct TileGroup {
    std::int64_t slot = 0;
    std::uint32_t firstTick = 0;  // the earliest onset that fell on this grid step
    std::uint32_t end = 0;        // where its top note ends, in ticks
    std::vector<int> keys;        // highest first
    int velocity = 0;
};

std::vector<MidiNoteEvent> QuantizeMelody(const std::vector<MidiNoteEvent>& melody, int tile,
                                          ImportReport& report) {
    std::map<std::int64_t, TileGroup> groups;
    for (const MidiNoteEvent& note : melody) {
        // A note a little early belongs to the next step, one between steps to the last.
        const std::int64_t slot = (static_cast<std::int64_t>(note.tick) + tile / 4) / tile;
        // With a tile of 240, ticks 180 to 419 share slot 1: the quarter tile added before the
        // division lets a note be up to 60 ticks early.
        TileGroup& group = groups[slot];
        // The spread is measured from the first note of the step, not from the previous one, so of
        // ticks 0, 30 and 60 the last is too late for the chord. The melody has to arrive in tick
        // order, or the unsigned difference would wrap.
        if (group.keys.empty()) {
            group.slot = slot;
            group.firstTick = note.tick;
        } else if (note.tick - group.firstTick > kChordSpread ||
                   std::find(group.keys.begin(), group.keys.end(), note.note) != group.keys.end()) {
            // Played after the step's first note: it sounds from that note's tile.
            ++report.sharingATile;
            // The note gets no tile here, but ImportMidi() has already put it in the arrangement.
            continue;
        } else {
            ++report.mergedIntoChords;
        }
        if (group.keys.empty() || note.note > group.keys.front()) {
            group.end = note.tick + note.length;
            group.velocity = note.velocity;
        }
        group.keys.push_back(note.note);
    }
    std::vector<MidiNoteEvent> tiles;
    int tilesSoFar = 0;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        TileGroup& group = it->second;
        // Sorting through reverse iterators puts the highest key first, so the cut to `keep` below
        // drops the lowest ones.
        std::sort(group.keys.rbegin(), group.keys.rend());
        // A three-key chord shows as one big tile, and only after two tiles.
        std::size_t keep = std::min<std::size_t>(group.keys.size(), kMaxTileChord);
        if (keep == 3 && tilesSoFar < 2) {
            keep = 2;
        }
        report.droppedFromChords += static_cast<int>(group.keys.size() - keep);
        const auto next = std::next(it);
        // Steps until the next occupied one. Slots are distinct and rise through the map, so this
        // is at least 1, which the clamp below needs for its upper bound.
        const std::int64_t room = next == groups.end() ? kLongestTile : next->first - group.slot;
        const std::int64_t start = group.slot * tile;
        // Measured from the grid step, not from the note's own start, and signed because an early
        // short note can end before its step begins. Ticks 180 to 230 on a tile of 240 give -10,
        // which rounds to 0 and is raised to 1.
        const std::int64_t wanted =
            std::llround(static_cast<double>(static_cast<std::int64_t>(group.end) - start) / tile);
        // A tile never runs into the next one. An end 760 ticks after the step rounds to 3 tiles
        // of 240, but becomes 2 if the next group is two steps away.
        const std::int64_t length =
            std::clamp<std::int64_t>(wanted, 1, std::min<std::int64_t>(room, kLongestTile));
        for (std::size_t k = 0; k < keep; ++k) {
            tiles.push_back({static_cast<std::uint32_t>(start),
                             static_cast<std::uint32_t>(length * tile), group.keys[k],
                             std::max(1, group.velocity)});
        }
        // A three-key chord counts as the one big tile it is shown as, while two keys count as two
        // tiles.
        tilesSoFar += keep == 3 ? 1 : static_cast<int>(keep);
    }
    return tiles;
}

}  // namespace

ImportedSong ImportMidi(std::span<const std::uint8_t> bytes, const ImportOptions& options) {
    ImportedSong imported;
    ImportReport& report = imported.report;
    // Notes and tempo are declared outside the try block because the file and its time map live
    // only inside it.
    std::vector<RawNote> notes;
    std::uint32_t mpqn = MidiFile::kDefaultMpqn;
    try {
        const MidiFile file(bytes);
        report.tracks = static_cast<int>(file.TrackCount());
        const TimeMap time(file, report);
        mpqn = time.Mpqn();
        notes = ReadNotes(file, time, report);
        // The second byte is a power of two: 6 and 3 mean 6/8. A missing or out-of-range signature
        // leaves the song's own defaults in place.
        if (const auto signature = file.FirstMetaEvent(midi::kMetaTimeSignature);
            signature && signature->data.size() >= 2 && signature->data[0] >= 1 &&
            signature->data[0] <= 32 && signature->data[1] <= 5) {
            imported.song.timeNumerator = signature->data[0];
            imported.song.timeDenominator = 1 << signature->data[1];
        }
    } catch (const MidiFormatError& error) {
        throw ImportError(fmt::format("not a MIDI file we can read: {}", error.what()));
    }
    if (notes.empty()) {
        throw ImportError("it has no notes");
    }
    // The one tempo the song is written in; beyond the game's range its ticks would not fit.
    if (const double bpm = 60000000.0 / mpqn;
        bpm < SongLimits::kMinBpm || bpm > SongLimits::kMaxBpm) {
        throw ImportError(fmt::format("its tempo of {:.0f} BPM is outside {:.0f} to {:.0f}", bpm,
                                      SongLimits::kMinBpm, SongLimits::kMaxBpm));
    }
    // The list is ordered by start, so a long early note may end after the last entry; the song's
    // length needs a search over the ends.
    const auto last =
        std::max_element(notes.begin(), notes.end(),
                         [](const RawNote& a, const RawNote& b) { return a.end < b.end; });
    if (last->end > kLongestSong) {
        throw ImportError(fmt::format("it lasts {:.0f} minutes, longer than a song can ({:.0f})",
                                      last->end / 60.0, kLongestSong / 60.0));
    }

    SongNotation& song = imported.song;
    song.division = kDivision;
    song.tempo = 60000000.0 / mpqn;
    // For 500000 microseconds per quarter this is 960, so a note at 1.25 s is written at tick
    // 1200.
    const double ticksPerSecond = 1e6 / mpqn * kDivision;
    for (const RawNote& note : notes) {
        const std::uint32_t start = ToTick(note.start, ticksPerSecond);
        const std::uint32_t end = std::max(start, ToTick(note.end, ticksPerSecond));
        // Velocity is at least 1 because a MIDI note-on with velocity 0 reads as a note-off.
        song.arrangement.push_back({start, end - start, note.key, std::max(1, note.velocity)});
    }
    report.notes = static_cast<int>(song.arrangement.size());

    std::vector<RawNote> melody;
    if (options.melodyTrack) {
        const int track = *options.melodyTrack;
        if (track < 0 || track >= report.tracks) {
            throw ImportError(fmt::format("it has no track {} (its tracks are 0 to {})", track,
                                          report.tracks - 1));
        }
        // A chosen track keeps its chords and overlaps, unlike the TopVoice() path, so
        // QuantizeMelody() can build fuller chords from it.
        std::copy_if(notes.begin(), notes.end(), std::back_inserter(melody),
                     [&](const RawNote& note) { return note.track == track; });
        if (melody.empty()) {
            throw ImportError(fmt::format("track {} has no notes", track));
        }
    } else {
        // Notes within a thirty-second note count as struck together: 0.0625 s at 500000
        // microseconds per quarter.
        melody = TopVoice(notes, 1.0 / 32.0 * mpqn / 1e6 * 4.0);
    }
    report.melodyNotes = static_cast<int>(melody.size());
    std::vector<MidiNoteEvent> melodyTicks;
    std::vector<std::uint32_t> onsets;
    for (const RawNote& note : melody) {
        const std::uint32_t start = ToTick(note.start, ticksPerSecond);
        const std::uint32_t end = std::max(start, ToTick(note.end, ticksPerSecond));
        melodyTicks.push_back({start, end - start, note.key, note.velocity});
        onsets.push_back(start);
    }
    std::sort(onsets.begin(), onsets.end());
    report.tickPerTileChosen = !options.tickPerTile;
    // A length from the options is taken as it is. Otherwise ChooseTile() gets the quarter notes
    // per second, 2 at 500000, to judge playing speed.
    song.tickPerTile = options.tickPerTile ? *options.tickPerTile : ChooseTile(onsets, 1e6 / mpqn);
    song.tiles = QuantizeMelody(melodyTicks, song.tickPerTile, report);
    return imported;
}

// The lengths are worked out from the division, so 480 gives the same six values as kTileChoices.
// Another length, such as 640, comes back as "640 ticks".
std::string TileLengthName(int tickPerTile, int division) {
    const struct {
        int ticks;
        const char* name;
    } names[] = {{division / 4, "a sixteenth note"}, {division / 3, "an eighth-note triplet"},
                 {division / 2, "an eighth note"},   {division * 2 / 3, "a quarter-note triplet"},
                 {division, "a quarter note"},       {division * 2, "a half note"}};
    for (const auto& entry : names) {
        if (entry.ticks == tickPerTile) {
            return entry.name;
        }
    }
    return fmt::format("{} ticks", tickPerTile);
}

}  // namespace vandor::keyfall::authoring
