#pragma once

// Writes Standard MIDI Files: type-1 files from note lists for tests, the benchmark and the
// sample tool, and a low-level track writer for hand-made (also deliberately broken) files.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace vandor::keyfall {

struct MidiNoteEvent {
    std::uint32_t tick;
    std::uint32_t length;
    int note;
    int velocity;
    int channel = 0;
};

struct MidiTrackSpec {
    std::vector<MidiNoteEvent> notes;
    std::optional<std::uint32_t> tempoMpqn;
    std::optional<std::pair<int, int>> timeSignature;  // numerator, denominator exponent
};

// A type-1 file with one track per MidiTrackSpec. Tempo and time signature sit at tick 0 of their
// track. At one tick, Note-Offs come before Note-Ons so a repeated key closes the old note;
// a zero-length note's Note-Off follows its own Note-On. Note numbers and velocities keep
// their low 7 bits, and a velocity of 0 would read back as a Note-Off, so use 1 to 127.
// `division` is written as given (low 16 bits), so bit 15 can be set on purpose. Throws
// std::invalid_argument when two events of a track lie 2^28 ticks or more apart.
std::vector<std::uint8_t> WriteMidiFile(const std::vector<MidiTrackSpec>& tracks, int division);

// Appends `value` as a variable-length quantity (7 bits a byte, high bit = more follows).
void AppendVarInt(std::vector<std::uint8_t>& out, std::uint32_t value);

// The "MThd" chunk: length 6, format, track count, division.
std::vector<std::uint8_t> MidiHeaderChunk(int format, int trackCount, int division);

// Appends a chunk: four type bytes, a big-endian length, then the body. `declaredLength`
// replaces the true length when given, for files that lie about it.
void AppendChunk(std::vector<std::uint8_t>& out, std::string_view type,
                 std::span<const std::uint8_t> body,
                 std::optional<std::uint32_t> declaredLength = std::nullopt);

// Builds one track's event bytes. Each call writes a delta time then the event. With
// running status on, a channel event whose status equals the previous one omits it.
class MidiTrackWriter {
  public:
    explicit MidiTrackWriter(bool runningStatus = false) : runningStatus_(runningStatus) {}

    MidiTrackWriter& NoteOn(std::uint32_t delta, int channel, int note, int velocity);
    MidiTrackWriter& NoteOff(std::uint32_t delta, int channel, int note, int velocity = 64);
    // Any channel message; `data2` is dropped for the one-data-byte kinds (0xC0, 0xD0).
    MidiTrackWriter& Channel(std::uint32_t delta, std::uint8_t status, std::uint8_t data1,
                             std::uint8_t data2 = 0);
    MidiTrackWriter& Meta(std::uint32_t delta, std::uint8_t type,
                          std::span<const std::uint8_t> data);
    MidiTrackWriter& Tempo(std::uint32_t delta, std::uint32_t mpqn);
    MidiTrackWriter& TimeSignature(std::uint32_t delta, int numerator, int denominatorExponent,
                                   int clocksPerClick = 24, int thirtySecondsPerQuarter = 8);
    MidiTrackWriter& SysEx(std::uint32_t delta, std::span<const std::uint8_t> data);
    MidiTrackWriter& EndOfTrack(std::uint32_t delta = 0);
    // Bytes exactly as given, no delta time: for broken events.
    MidiTrackWriter& Raw(std::span<const std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
    // The bytes wrapped in an "MTrk" chunk.
    std::vector<std::uint8_t> Chunk() const;

  private:
    bool runningStatus_;
    std::uint8_t lastStatus_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vandor::keyfall
