// Arbitrary bytes as one track's body, cut into pieces at arbitrary places: the pieces,
// walked and joined, give exactly what one walk of the body gives, notes or error.
// Input: a count of cuts, two bytes for each cut's offset, then the body.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "loading/MidiFile.h"
#include "loading/MidiTrackNotes.h"
#include "loading/TrackPieces.h"

namespace {

using namespace vandor::keyfall;

constexpr float kSecondsPerTick = 0.5f / 480.0f;

struct Outcome {
    std::vector<NoteData> notes;
    std::optional<std::string> error;
};

Outcome OneWalk(std::span<const std::uint8_t> body) {
    Outcome outcome;
    try {
        AppendTrackNotes(body, 1, kSecondsPerTick, outcome.notes);
    } catch (const MidiFormatError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

Outcome Joined(std::span<const std::uint8_t> body, const std::vector<std::size_t>& starts) {
    TrackPieces pieces(body, 1, starts);
    for (std::size_t i = pieces.Count(); i-- > 0;) {
        pieces.Walk(i);
    }
    Outcome outcome;
    try {
        outcome.notes.resize(pieces.Join());
        for (std::size_t i = 0; i < pieces.Count(); ++i) {
            pieces.Convert(i, kSecondsPerTick, outcome.notes.data());
        }
    } catch (const MidiFormatError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

// Every field's bits, so a float that converts differently is caught.
bool SameNote(const NoteData& a, const NoteData& b) {
    return std::memcmp(&a.timeAppear, &b.timeAppear, sizeof(float)) == 0 && a.nodeID == b.nodeID &&
           std::memcmp(&a.duration, &b.duration, sizeof(float)) == 0 &&
           a.durationInTick == b.durationInTick && a.tickAppear == b.tickAppear &&
           std::memcmp(&a.volume, &b.volume, sizeof(float)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t cuts = data[0] % 16;
    if (size < 1 + 2 * cuts) {
        return 0;
    }
    const std::span<const std::uint8_t> body(data + 1 + 2 * cuts, size - 1 - 2 * cuts);
    std::vector<std::size_t> starts{0};
    for (std::size_t c = 0; c < cuts && body.size() > 1; ++c) {
        const std::size_t at = (std::size_t{data[1 + 2 * c]} << 8) | data[2 + 2 * c];
        starts.push_back(1 + at % (body.size() - 1));
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    const Outcome want = OneWalk(body);
    const Outcome got = Joined(body, starts);
    if (got.error != want.error) {
        __builtin_trap();
    }
    if (!want.error) {
        if (got.notes.size() != want.notes.size()) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < want.notes.size(); ++i) {
            if (!SameNote(got.notes[i], want.notes[i])) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
