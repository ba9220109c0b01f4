/*
 * Validates a MIDI header, indexes the track chunks as views into the caller's bytes and searches
 * their events for meta data. The constructor reads the header and then locates the tracks,
 * throwing on bad structure, while CheckHeader returns a reason instead and needs only the first
 * 14 bytes. Lengths are compared with the bytes left before they are used to move forward. The
 * tempo state is separate from the parsing: callers set it from what they find.
 */
#include "loading/MidiFile.h"

#include <cmath>
#include <limits>

#include "loading/SongLimits.h"

namespace vandor::keyfall {

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::uint32_t kMinHeaderLength = 6;

// The most significant byte comes first: 00 00 01 E0 gives 480. The caller guarantees that the
// bytes exist, and more than four would push the top ones out of the result.
std::uint32_t ReadBigEndian(const std::uint8_t* p, int byteCount) {
    std::uint32_t value = 0;
    for (int i = 0; i < byteCount; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// The array size of 5 includes the literal's terminator, which is not compared. The caller makes
// sure four bytes exist at the offset.
bool HasType(std::span<const std::uint8_t> bytes, std::size_t offset, const char (&type)[5]) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (bytes[offset + i] != static_cast<std::uint8_t>(type[i])) {
            return false;
        }
    }
    return true;
}

// Chunks we do not know still have a printable four-letter type; anything else where a
// track belongs is garbage, not a chunk to skip.
bool IsAlienChunkType(std::span<const std::uint8_t> bytes, std::size_t offset) {
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t c = bytes[offset + i];
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- event walk failures ----

namespace midi::detail {

// The offset counts from the start of the chunk's body, after its type and length, and not from
// the start of the file.
void FailAt(std::size_t track, std::ptrdiff_t offset, const char* what) {
    throw MidiFormatError("Track " + std::to_string(track) + ", byte " + std::to_string(offset) +
                          " of its chunk: " + what);
}

// Each byte carries seven bits, and a set high bit means another follows: 81 48 gives 1 * 128 + 72
// = 200. Four bytes reach at most 268435455, so the value cannot overflow.
Number ReadVarInt(const std::uint8_t* p, const std::uint8_t* end, const std::uint8_t* begin,
                  std::size_t track) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p == end) {
            FailAt(track, p - begin, "variable-length number runs past the end of the track");
        }
        const std::uint8_t b = *p++;
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) {
            return {value, p};
        }
    }
    // The fourth byte still announced another one.
    throw MidiFormatError("Invalid Var Int");
}

Payload ReadPayload(const std::uint8_t* p, const std::uint8_t* end, const std::uint8_t* begin,
                    std::size_t track, const char* what) {
    const Number length = ReadVarInt(p, end, begin, track);
    // Comparing with the bytes left avoids forming a pointer past the buffer; the sum below is
    // valid only after this test. A length of 0 passes and gives an empty view.
    if (length.value > static_cast<std::size_t>(end - length.next)) {
        FailAt(track, length.next - begin,
               (std::string(what) + " of " + std::to_string(length.value) +
                " bytes runs past the end of the track")
                   .c_str());
    }
    return {{length.next, length.value}, length.next + length.value};
}

}  // namespace midi::detail

// ---- MidiFile ----

std::string MidiFile::CheckHeader(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    // The size test comes first, since HasType and the reads below do no bounds checks.
    if (head.size() < kHeaderBytes || !HasType(head, 0, "MThd")) {
        return "not a song file: it does not start with a MIDI header";
    }
    if (fileSize > SongLimits::kMaxSongFileBytes) {
        return "the file is " + std::to_string(fileSize) + " bytes, more than the " +
               std::to_string(SongLimits::kMaxSongFileBytes) + " a song file may have";
    }
    if (ReadBigEndian(head.data() + 4, 4) < kMinHeaderLength) {
        return "the MIDI header is shorter than 6 bytes";
    }
    // Bytes 8 and 9 hold the format, so the track count starts at byte 10.
    const std::uint32_t tracks = ReadBigEndian(head.data() + 10, 2);
    if (tracks > SongLimits::kMaxTracks) {
        return "the MIDI header declares " + std::to_string(tracks) + " tracks, more than " +
               std::to_string(SongLimits::kMaxTracks);
    }
    return {};
}

MidiFile::MidiFile(std::span<const std::uint8_t> bytes) {
    ReadHeader(bytes);
}

void MidiFile::ReadHeader(std::span<const std::uint8_t> bytes) {
    // The type is tested before the full header size, so a short file of another kind is reported
    // as not being MIDI rather than as cut off.
    if (bytes.size() < 4 || !HasType(bytes, 0, "MThd")) {
        throw MidiFormatError("Not a valid midi file!");
    }
    if (bytes.size() < kChunkHeaderSize) {
        throw MidiFormatError("Header chunk is cut off before its length");
    }
    const std::uint32_t length = ReadBigEndian(bytes.data() + 4, 4);
    if (length < kMinHeaderLength) {
        throw MidiFormatError("Header chunk is " + std::to_string(length) +
                              " bytes long, shorter than 6");
    }
    // At least 8 bytes are known to exist, so the subtraction cannot wrap. Together with the
    // minimum length this makes the six body bytes read below available.
    if (length > bytes.size() - kChunkHeaderSize) {
        throw MidiFormatError("Header chunk length " + std::to_string(length) +
                              " runs past the end of the file");
    }
    const std::uint8_t* body = bytes.data() + kChunkHeaderSize;
    format_ = static_cast<int>(ReadBigEndian(body, 2));
    const std::size_t declaredTracks = ReadBigEndian(body + 2, 2);
    // This bounds the memory LocateTracks reserves before it has seen a single track.
    if (declaredTracks > SongLimits::kMaxTracks) {
        throw MidiFormatError("Header declares " + std::to_string(declaredTracks) +
                              " tracks, more than the " + std::to_string(SongLimits::kMaxTracks) +
                              " a song may have");
    }
    // All 16 bits are kept; TicksPerQuarterNote masks off the top one.
    division_ = static_cast<std::uint16_t>(ReadBigEndian(body + 4, 2));
    // A longer header is allowed; its extra bytes are skipped.
    LocateTracks(bytes, kChunkHeaderSize + length, declaredTracks);
}

void MidiFile::LocateTracks(std::span<const std::uint8_t> bytes, std::size_t offset,
                            std::size_t declaredTracks) {
    tracks_.reserve(declaredTracks);
    // Only track chunks count towards the total, so a skipped chunk of another type does not use
    // up a declared track. With 0 declared tracks nothing is read.
    while (tracks_.size() < declaredTracks) {
        // The offset cannot pass the end, because each chunk length is checked against the bytes
        // left before it is added.
        const std::size_t left = bytes.size() - offset;
        if (left == 0) {
            throw MidiFormatError("File ends after " + std::to_string(tracks_.size()) + " of " +
                                  std::to_string(declaredTracks) + " tracks");
        }
        if (left < kChunkHeaderSize) {
            throw MidiFormatError("Chunk header at byte " + std::to_string(offset) + " is cut off");
        }
        const bool isTrack = HasType(bytes, offset, "MTrk");
        if (!isTrack && !IsAlienChunkType(bytes, offset)) {
            throw MidiFormatError("Invalid track!");
        }
        const std::uint32_t length = ReadBigEndian(bytes.data() + offset + 4, 4);
        if (length > left - kChunkHeaderSize) {
            throw MidiFormatError("Chunk at byte " + std::to_string(offset) + " claims " +
                                  std::to_string(length) + " bytes, past the end of the file");
        }
        if (isTrack) {
            // The view excludes the chunk header and may be empty.
            tracks_.push_back(bytes.subspan(offset + kChunkHeaderSize, length));
        }
        // A chunk at byte 14 with a length of 20 puts the next one at 14 + 8 + 20 = 42.
        offset += kChunkHeaderSize + length;
    }
    // Bytes after the last declared track are ignored.
}

// The visitor always continues, so each track is walked until its end event or last byte, and a
// malformed event on the way throws even if matches were already found.
std::vector<MidiMetaEvent> MidiFile::MetaEvents(std::uint8_t type) const {
    std::vector<MidiMetaEvent> found;
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        ForEachEvent(t, [&](const MidiEvent& event) {
            if (event.kind == MidiEventKind::Meta && event.metaType == type) {
                found.push_back({t, event.tick, event.data});
            }
            return true;
        });
    }
    return found;
}

// Track order decides before time: a match at tick 960 in track 0 wins over one at tick 0 in track
// 1. Returning false ends the walk at the match, so malformed bytes after it go unnoticed.
std::optional<MidiMetaEvent> MidiFile::FirstMetaEvent(std::uint8_t type) const {
    std::optional<MidiMetaEvent> first;
    for (std::size_t t = 0; t < tracks_.size() && !first; ++t) {
        ForEachEvent(t, [&](const MidiEvent& event) {
            if (event.kind == MidiEventKind::Meta && event.metaType == type) {
                first = MidiMetaEvent{t, event.tick, event.data};
            }
            return !first;
        });
    }
    return first;
}

// Uses the denominator as it stands, so a new one has to be set before the tempo it applies to.
// The stored tempo and BPM change only after the checks pass.
void MidiFile::SetMpqn(std::uint32_t mpqn) {
    if (mpqn == 0) {
        throw MidiFormatError("Tempo of 0 microseconds per quarter note");
    }
    // Integer division drops the fraction: 500000 gives 120, 700000 gives 85, and anything above
    // 60000000 gives 0.
    const std::uint32_t q = 60000000u / mpqn;
    // With q = 120, exponent 2 gives 4 * 0.25 * 120 = 120 and exponent 3 gives 240. With exponent
    // 0, q = 90 gives 22.5, which rounds to 22.
    const float beats = std::ldexp(1.0f, denominator_) * 0.25f * static_cast<float>(q);
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const float rounded = std::nearbyint(beats);
    // The negated comparison also rejects NaN, which an infinite power times a q of 0 would give.
    // As a float the unsigned maximum rounds up to 2^32, so equality must fail too, or the cast
    // below would be undefined.
    if (!(rounded >= 0.0f) || rounded >= static_cast<float>(std::numeric_limits<unsigned>::max())) {
        throw MidiFormatError("Tempo " + std::to_string(mpqn) + " with denominator exponent " +
                              std::to_string(denominator_) + " gives a BPM out of range");
    }
    mpqn_ = mpqn;
    bpm_ = static_cast<unsigned>(rounded);
}

}  // namespace vandor::keyfall
