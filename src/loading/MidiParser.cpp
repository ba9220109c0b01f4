#include "loading/MidiParser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <string>

#include "loading/SongLimits.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

// The per-event visitor must fold into the event walk: a call per event costs more than
// the event's work. The track loop itself stays a function of its own, so its registers
// are not shared with the rest of the parse.
#if defined(__GNUC__)
#define KEYFALL_ALWAYS_INLINE __attribute__((always_inline))
#define KEYFALL_NOINLINE __attribute__((noinline))
#else
#define KEYFALL_ALWAYS_INLINE
#define KEYFALL_NOINLINE
#endif

namespace vandor::keyfall {

namespace {

constexpr std::size_t kInitialNoteCapacity = 100;
// A note takes a Note-On and a Note-Off of at least three bytes each (one-byte delta, two
// data bytes under running status), so a track body bounds its note count.
constexpr std::size_t kMinBytesPerNote = 6;
constexpr float kMicrosecondsPerSecond = 1000000.0f;
constexpr float kMaxVelocity = 127.0f;

// A tick and a 7-bit value (velocity or note number) in one word: one store instead of
// two on the hot path. Ticks stay below 2^57 for any track the parser accepts.
constexpr unsigned kPackShift = 7;
constexpr std::uint64_t kPackMask = 0x7F;
// A delta of up to 2^28 - 1 ticks takes four bytes and its event at least one more (a
// one-data-byte event under running status), so a track body under 5 * 2^29 bytes
// cannot count past 2^57 ticks.
constexpr std::size_t kMaxTrackBytes = std::size_t{5} << 29;

constexpr std::uint64_t Pack(std::uint64_t tick, std::uint32_t value) {
    return (tick << kPackShift) | value;
}

// Note-Ons still waiting for their Note-Off: one last-in-first-out stack per note number.
// The first few of each number sit in a fixed table; a key struck again and again without
// release spills the rest into its own vector. The channel plays no part.
class PendingNotes {
  public:
    void Clear() {
        depth_.fill(0);
        for (auto& spill : spill_) {
            spill.clear();
        }
    }

    // Applies one channel event: a Note-On (on = 1) pushes, a Note-Off (off = 1) pops into
    // `top`, anything else leaves the stacks as they were. In the common case this does the
    // same reads and writes whatever the event was, so nothing branches on its kind; `top`
    // is then meaningless unless off = 1. False for a Note-Off with nothing pending.
    // Entries are Pack(tick, velocity) of the Note-On.
    bool Apply(std::uint8_t note, std::uint32_t on, std::uint32_t off, std::uint64_t onEntry,
               std::uint64_t& top) {
        const std::uint32_t depth = depth_[note];
        // One unsigned compare covers both exits: a Note-Off with nothing pending wraps
        // around, and a stack reaching into its spill is past the table.
        if (depth - off >= kInline) [[unlikely]] {
            return ApplyWithBranches(note, on, off, onEntry, top);
        }
        top = table_[note][depth - off];
        table_[note][depth] = onEntry;  // above the top unless this is a Note-On
        depth_[note] = depth + on - off;
        return true;
    }

  private:
    bool ApplyWithBranches(std::uint8_t note, std::uint32_t on, std::uint32_t off,
                           std::uint64_t onEntry, std::uint64_t& top) {
        const std::uint32_t depth = depth_[note];
        if (on != 0) {
            if (depth < kInline) {
                table_[note][depth] = onEntry;
            } else {
                spill_[note].push_back(onEntry);
            }
            depth_[note] = depth + 1;
        } else if (off != 0) {
            if (depth == 0) {
                return false;
            }
            if (depth <= kInline) {
                top = table_[note][depth - 1];
            } else {
                top = spill_[note].back();
                spill_[note].pop_back();
            }
            depth_[note] = depth - 1;
        }
        return true;
    }

    static constexpr std::uint32_t kInline = 4;
    std::array<std::uint32_t, 128> depth_{};
    // One slot more than the table keeps, for the write a Note-Off makes above its top.
    std::array<std::array<std::uint64_t, kInline + 1>, 128> table_{};
    std::array<std::vector<std::uint64_t>, 128> spill_;
};

// Ticks stay below 2^57 (see kMaxTrackBytes), so the signed conversion, one instruction,
// gives the same float as the unsigned one.
float TicksToFloat(std::uint64_t ticks) {
    return static_cast<float>(static_cast<std::int64_t>(ticks));
}

// velocity / 127 for every velocity, looked up instead of divided on each event.
const std::array<float, 128> kVolumes = [] {
    std::array<float, 128> volumes{};
    for (std::size_t v = 0; v < volumes.size(); ++v) {
        volumes[v] = static_cast<float>(v) / kMaxVelocity;
    }
    return volumes;
}();

// A finished note still in ticks, waiting for its block to be converted.
struct RawNote {
    std::uint64_t on;   // Pack(Note-On tick, velocity)
    std::uint64_t off;  // Pack(Note-Off tick, note number)
};

NoteData MakeNote(const RawNote& raw, float secondsPerTick) {
    const std::uint64_t onTick = raw.on >> kPackShift;
    const std::uint64_t offTick = raw.off >> kPackShift;
    const float ticks = TicksToFloat(offTick - onTick);
    NoteData result;
    result.timeAppear = secondsPerTick * TicksToFloat(onTick);
    result.nodeID = static_cast<int>(raw.off & kPackMask);
    result.duration = ticks > 0.0f ? secondsPerTick * ticks : 0.0f;
    // Truncation as the game expects; a length past the int range (a nonsense file)
    // saturates instead of being undefined.
    result.durationInTick = ticks < 2147483648.0f ? static_cast<int>(ticks) : INT_MAX;
    result.tickAppear = static_cast<std::int64_t>(onTick);
    result.volume = kVolumes[raw.on & kPackMask];
    return result;
}

// Collects a track's notes in Note-Off order. Every channel event offers a candidate and
// only a Note-Off keeps it, so the walk does the same few stores whatever the event was.
// Kept notes wait in a small block and are converted a block at a time, which keeps the
// float work to real notes and the block in cache.
class NoteSink {
  public:
    NoteSink(std::vector<NoteData>& out, float secondsPerTick)
        : out_(out), secondsPerTick_(secondsPerTick) {}

    void Offer(const RawNote& candidate, std::uint32_t keep) {
        block_[count_] = candidate;
        count_ += keep;
        if (count_ == kBlock) [[unlikely]] {
            Flush();
        }
    }

    void Flush() {
        for (std::size_t i = 0; i < count_; ++i) {
            out_.push_back(MakeNote(block_[i], secondsPerTick_));
        }
        count_ = 0;
    }

  private:
    static constexpr std::size_t kBlock = 256;
    std::vector<NoteData>& out_;
    float secondsPerTick_;
    std::size_t count_ = 0;
    std::array<RawNote, kBlock> block_;
};

// Asks the kernel to back the 2 MiB-aligned middle of a large, still untouched buffer
// with huge pages: filling a million-note song's lists otherwise takes thousands of page
// faults, which cost more than the parse itself. Only a hint; elsewhere it does nothing.
void AdviseHugePages(const void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

[[noreturn]] void FailUnmatchedNoteOff(std::size_t track, int note, std::uint64_t tick) {
    throw MidiFormatError("Track " + std::to_string(track) + ": Note-Off for note " +
                          std::to_string(note) + " at tick " + std::to_string(tick) +
                          " has no pending Note-On");
}

KEYFALL_NOINLINE void ConvertTrack(const MidiFile& file, std::size_t track, float secondsPerTick,
                                   PendingNotes& pending, std::vector<NoteData>& out) {
    pending.Clear();
    NoteSink sink(out, secondsPerTick);
    file.ForEachEvent(track, [&](const MidiEvent& event) KEYFALL_ALWAYS_INLINE {
        const std::uint32_t on = event.kind == MidiEventKind::NoteOn;
        const std::uint32_t off = event.kind == MidiEventKind::NoteOff;
        std::uint64_t top = 0;
        if (!pending.Apply(event.data1, on, off, Pack(event.tick, event.data2), top)) [[unlikely]] {
            FailUnmatchedNoteOff(track, event.data1, event.tick);
        }
        sink.Offer({top, Pack(event.tick, event.data1)}, off);
        return true;
    });
    sink.Flush();
}

void CheckTimeSignature(const MidiMetaEvent& signature) {
    if (signature.data.size() < 2) {
        throw MidiFormatError("Time signature event in track " + std::to_string(signature.track) +
                              " has " + std::to_string(signature.data.size()) +
                              " data bytes; the denominator is the second");
    }
}

void CheckTempo(const MidiMetaEvent& tempo) {
    if (tempo.data.size() < 3) {
        throw MidiFormatError("Tempo event in track " + std::to_string(tempo.track) + " has " +
                              std::to_string(tempo.data.size()) + " data bytes, not 3");
    }
}

// The first time signature and the first tempo of the file, found in one walk that stops
// once it has both: a file lacking one would otherwise be read through twice. The
// signature is checked where it is found and the tempo only after the walk, so a bad file
// fails with the same message as when each was searched for on its own.
void ApplyTempoAndTimeSignature(MidiFile& file) {
    std::optional<MidiMetaEvent> signature;
    std::optional<MidiMetaEvent> tempo;
    for (std::size_t t = 0; t < file.TrackCount() && !(signature && tempo); ++t) {
        file.ForEachEvent(t, [&](const MidiEvent& event) {
            if (event.kind != MidiEventKind::Meta) {
                return true;
            }
            if (event.metaType == midi::kMetaTimeSignature && !signature) {
                signature = MidiMetaEvent{t, event.tick, event.data};
                CheckTimeSignature(*signature);
            } else if (event.metaType == midi::kMetaTempo && !tempo) {
                tempo = MidiMetaEvent{t, event.tick, event.data};
            }
            return !(signature && tempo);
        });
    }
    // The denominator first: the tempo's BPM is counted in its beats.
    if (signature) {
        file.SetDenominator(signature->data[1]);
    }
    if (tempo) {
        CheckTempo(*tempo);
        const auto& d = tempo->data;
        file.SetMpqn((std::uint32_t{d[0]} << 16) | (std::uint32_t{d[1]} << 8) | d[2]);
    }
}

bool Wanted(const std::vector<int>* tracksToParse, std::size_t track) {
    return tracksToParse == nullptr || std::find(tracksToParse->begin(), tracksToParse->end(),
                                                 static_cast<int>(track)) != tracksToParse->end();
}

}  // namespace

int MidiParser::ParseNotesData(std::span<const std::uint8_t> bytes, MidiData& data,
                               const std::vector<int>* tracksToParse) {
    if (bytes.size() > SongLimits::kMaxSongFileBytes) {
        throw MidiFormatError(
            "The file is " + std::to_string(bytes.size()) + " bytes, more than the " +
            std::to_string(SongLimits::kMaxSongFileBytes) + " a song file may have");
    }
    MidiFile file(bytes);
    ApplyTempoAndTimeSignature(file);
    // Frames a second are not ticks a quarter note: read as such, the song would last a
    // fraction of a second. keyfall-cli import converts such a file.
    if ((file.RawDivision() & 0x8000) != 0) {
        throw MidiFormatError(
            "Header division is SMPTE timing (frames a second), which the game does not play; "
            "keyfall-cli import converts it");
    }
    const int ticksPerQuarter = file.TicksPerQuarterNote();
    if (ticksPerQuarter == 0) {
        throw MidiFormatError("Header division gives 0 ticks per quarter note");
    }
    const float secondsPerTick = (static_cast<float>(file.Mpqn()) / kMicrosecondsPerSecond) /
                                 static_cast<float>(ticksPerQuarter);

    // Built aside so a file that fails half-way leaves the caller's record untouched.
    std::map<int, std::vector<NoteData>> notesData;
    std::size_t noteCount = 0;
    PendingNotes pending;
    for (std::size_t track = 0; track < file.TrackCount(); ++track) {
        if (!Wanted(tracksToParse, track)) {
            continue;
        }
        if (file.TrackBytes(track).size() >= kMaxTrackBytes) {
            throw MidiFormatError("Track " + std::to_string(track) +
                                  " is 2.5 GiB or more, too long for a song");
        }
        std::vector<NoteData>& notes = notesData[static_cast<int>(track)];
        // Room for the most notes the track can hold, so the list never moves while it fills.
        notes.reserve(std::min(
            SongLimits::kMaxNotes,
            std::max(kInitialNoteCapacity, file.TrackBytes(track).size() / kMinBytesPerNote)));
        AdviseHugePages(notes.data(), notes.capacity() * sizeof(NoteData));
        ConvertTrack(file, track, secondsPerTick, pending, notes);
        noteCount += notes.size();
        if (noteCount > SongLimits::kMaxNotes) {
            throw MidiFormatError("The file has more than " +
                                  std::to_string(SongLimits::kMaxNotes) +
                                  " notes, more than a song may have");
        }
    }

    data.beatsPerMinute = static_cast<float>(file.Bpm());
    data.denominator = file.Denominator();
    data.deltaTickPerQuarterNote = static_cast<float>(ticksPerQuarter);
    data.notesData = std::move(notesData);
    return 0;
}

std::optional<std::string> MidiParser::TryParseNotesData(std::span<const std::uint8_t> bytes,
                                                         MidiData& data,
                                                         const std::vector<int>* tracksToParse) {
    try {
        ParseNotesData(bytes, data, tracksToParse);
        return std::nullopt;
    } catch (const MidiFormatError& error) {
        return std::string(error.what());
    }
}

}  // namespace vandor::keyfall
