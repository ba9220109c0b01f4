#include "loading/MidiParser.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "loading/SongLimits.h"
#include "loading/TrackNotesWalker.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vandor::keyfall {

namespace {

constexpr std::size_t kInitialNoteCapacity = 100;
// A note takes a Note-On and a Note-Off of at least three bytes each (one-byte delta, two
// data bytes under running status), so a track body bounds its note count.
constexpr std::size_t kMinBytesPerNote = 6;
constexpr float kMicrosecondsPerSecond = 1000000.0f;
// A delta of up to 2^28 - 1 ticks takes four bytes and its event at least one more (a
// one-data-byte event under running status), so a track body under 5 * 2^29 bytes
// cannot count past 2^57 ticks, which the note conversion relies on.
constexpr std::size_t kMaxTrackBytes = std::size_t{5} << 29;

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
    std::vector<TrackNotesJob> jobs;
    // The first track too long to walk, if any: the tracks before it are walked and
    // checked first, as they would be one after another.
    std::optional<std::size_t> tooLong;
    for (std::size_t track = 0; track < file.TrackCount(); ++track) {
        if (!Wanted(tracksToParse, track)) {
            continue;
        }
        if (file.TrackBytes(track).size() >= kMaxTrackBytes) {
            tooLong = track;
            break;
        }
        std::vector<NoteData>& notes = notesData[static_cast<int>(track)];
        // Room for the most notes the track can hold, so the list never moves while it fills.
        notes.reserve(std::min(
            SongLimits::kMaxNotes,
            std::max(kInitialNoteCapacity, file.TrackBytes(track).size() / kMinBytesPerNote)));
        AdviseHugePages(notes.data(), notes.capacity() * sizeof(NoteData));
        jobs.push_back({file.TrackBytes(track), track, notes, nullptr});
    }
    TrackNotesWalker::WalkAll(jobs, secondsPerTick);
    // The first failure in track order wins: a track's own error, then the notes so far.
    std::size_t noteCount = 0;
    for (const TrackNotesJob& job : jobs) {
        if (job.error) {
            std::rethrow_exception(job.error);
        }
        noteCount += job.notes.size();
        if (noteCount > SongLimits::kMaxNotes) {
            throw MidiFormatError("The file has more than " +
                                  std::to_string(SongLimits::kMaxNotes) +
                                  " notes, more than a song may have");
        }
    }
    if (tooLong) {
        throw MidiFormatError("Track " + std::to_string(*tooLong) +
                              " is 2.5 GiB or more, too long for a song");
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
