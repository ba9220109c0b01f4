#pragma once

// Track bodies of an exact length, long enough for the parser to walk them on threads:
// overlapping notes under running status with controllers, as songs are written.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "loading/MidiWriter.h"

namespace vandor::keyfall::tests {

// A good track of exactly `bytes` bytes (at least 16), ending in End of Track; a text
// event before it makes up the length.
inline std::vector<std::uint8_t> LongTrackBody(std::mt19937& random, std::size_t bytes) {
    constexpr std::size_t kTail = 120;  // room for the text and End of Track
    MidiTrackWriter writer(true);
    std::vector<int> open;
    while (writer.Bytes().size() + kTail < bytes) {
        const std::uint32_t delta = random() % 3 == 0 ? 0 : random() % 200;
        const unsigned kind = random() % 10;
        if (kind < 5 || open.empty()) {
            const int key = 48 + static_cast<int>(random() % 24);
            writer.NoteOn(delta, 0, key, 1 + static_cast<int>(random() % 127));
            open.push_back(key);
        } else if (kind < 9) {
            const std::size_t which = random() % open.size();
            // As Note-On of velocity 0, so running status carries it.
            writer.NoteOn(delta, 0, open[which], 0);
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(which));
        } else {
            writer.Channel(delta, 0xB0, 64, static_cast<std::uint8_t>(random() % 128));
        }
    }
    // Delta, 0xFF, type, a one-byte length, the text, then End of Track's four bytes.
    const std::size_t text = bytes - writer.Bytes().size() - 4 - 4;
    writer.Meta(0, 0x01, std::vector<std::uint8_t>(text, 'x')).EndOfTrack();
    return writer.TakeBytes();
}

}  // namespace vandor::keyfall::tests
