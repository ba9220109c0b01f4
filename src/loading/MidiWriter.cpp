/*
 * Builds Standard MIDI File bytes, either whole from note lists or event by event through a
 * chained track writer. WriteMidiFile puts down the header, then for each track the note
 * boundaries are sorted, their absolute ticks turned into deltas, and the result passed through a
 * MidiTrackWriter into an "MTrk" chunk. The writer's calls share the byte buffer and the last
 * status written, so their order is the order of the events. A caller who uses the writer directly
 * must add End of Track, since Chunk only wraps what is there.
 */
#include "loading/MidiWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vandor::keyfall {

namespace {

constexpr std::uint32_t kMaxVarInt = 0x0FFFFFFF;  // four 7-bit groups

// Only the low `byteCount` bytes are kept: 480 (0x01E0) in two bytes gives 01 E0, and anything
// above bit 15 is dropped.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int byteCount) {
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Clears the high bit, which would make a reader take the byte for a status: 128 becomes 0.
std::uint8_t DataByte(int value) {
    return static_cast<std::uint8_t>(value & 0x7F);
}

// One note boundary of a track, ordered by tick, then Note-Offs before Note-Ons.
struct TimedEvent {
    std::uint64_t key;  // tick * 2 + (0 for an off that closes an earlier on, 1 otherwise)
    std::uint8_t status;
    std::uint8_t note;
    std::uint8_t velocity;
};

std::vector<TimedEvent> OrderedNoteEvents(const std::vector<MidiNoteEvent>& notes) {
    std::vector<TimedEvent> events;
    events.reserve(notes.size() * 2);
    for (const MidiNoteEvent& n : notes) {
        const auto channel = static_cast<std::uint8_t>(n.channel & 0x0F);
        // Widened to 64 bits first, so that neither adding the length nor doubling for the key can
        // wrap.
        const std::uint64_t on = n.tick;
        const std::uint64_t off = on + n.length;
        events.push_back({on * 2 + 1, static_cast<std::uint8_t>(0x90 | channel), DataByte(n.note),
                          DataByte(n.velocity)});
        // A note at tick 0 of length 480 gets keys 1 and 960; the same key struck again at 480
        // gets 961, so the old note closes first. A zero-length note at 480 gets 961 for both of
        // its events.
        const std::uint64_t offKey = n.length == 0 ? off * 2 + 1 : off * 2;
        events.push_back({offKey, static_cast<std::uint8_t>(0x80 | channel), DataByte(n.note), 64});
    }
    // The sort must be stable: a zero-length note's two keys are equal, and only the order they
    // were pushed in keeps its Note-On ahead of its Note-Off.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.key < b.key; });
    return events;
}

std::uint32_t CheckedDelta(std::uint64_t delta) {
    // Checked while still 64 bits wide, because a gap of 2^32 would narrow to 0 and pass
    // AppendVarInt's own test.
    if (delta > kMaxVarInt) {
        throw std::invalid_argument("MIDI delta time too large: " + std::to_string(delta));
    }
    return static_cast<std::uint32_t>(delta);
}

std::vector<std::uint8_t> TrackBytes(const MidiTrackSpec& spec) {
    MidiTrackWriter writer;
    if (spec.tempoMpqn) {
        writer.Tempo(0, *spec.tempoMpqn);
    }
    if (spec.timeSignature) {
        writer.TimeSignature(0, spec.timeSignature->first, spec.timeSignature->second);
    }
    std::uint64_t lastTick = 0;
    for (const TimedEvent& e : OrderedNoteEvents(spec.notes)) {
        // Halving drops the ordering bit: keys 960 and 961 both give tick 480. The keys ascend, so
        // the subtraction below cannot go negative.
        const std::uint64_t tick = e.key / 2;
        writer.Channel(CheckedDelta(tick - lastTick), e.status, e.note, e.velocity);
        lastTick = tick;
    }
    writer.EndOfTrack();
    return writer.Chunk();
}

}  // namespace

// Splits the value lowest group first, then writes the groups in reverse: 480 splits into 0x60 and
// 0x03 and is written 83 60. The range check keeps the count within the four slots, and the
// do-while makes 0 still take one byte.
void AppendVarInt(std::vector<std::uint8_t>& out, std::uint32_t value) {
    if (value > kMaxVarInt) {
        throw std::invalid_argument("value does not fit a MIDI variable-length quantity");
    }
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

std::vector<std::uint8_t> MidiHeaderChunk(int format, int trackCount, int division) {
    std::vector<std::uint8_t> body;
    AppendBigEndian(body, static_cast<std::uint32_t>(format), 2);
    AppendBigEndian(body, static_cast<std::uint32_t>(trackCount), 2);
    AppendBigEndian(body, static_cast<std::uint32_t>(division), 2);
    std::vector<std::uint8_t> out;
    AppendChunk(out, "MThd", body);
    return out;
}

void AppendChunk(std::vector<std::uint8_t>& out, std::string_view type,
                 std::span<const std::uint8_t> body, std::optional<std::uint32_t> declaredLength) {
    for (std::size_t i = 0; i < 4; ++i) {
        // A short type is padded with spaces and a long one cut, so the length field always starts
        // at the fifth byte.
        out.push_back(i < type.size() ? static_cast<std::uint8_t>(type[i]) : ' ');
    }
    AppendBigEndian(out, declaredLength.value_or(static_cast<std::uint32_t>(body.size())), 4);
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> WriteMidiFile(const std::vector<MidiTrackSpec>& tracks, int division) {
    std::vector<std::uint8_t> out = MidiHeaderChunk(1, static_cast<int>(tracks.size()), division);
    for (const MidiTrackSpec& spec : tracks) {
        const std::vector<std::uint8_t> chunk = TrackBytes(spec);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

MidiTrackWriter& MidiTrackWriter::NoteOn(std::uint32_t delta, int channel, int note, int velocity) {
    return Channel(delta, static_cast<std::uint8_t>(0x90 | (channel & 0x0F)), DataByte(note),
                   DataByte(velocity));
}

MidiTrackWriter& MidiTrackWriter::NoteOff(std::uint32_t delta, int channel, int note,
                                          int velocity) {
    return Channel(delta, static_cast<std::uint8_t>(0x80 | (channel & 0x0F)), DataByte(note),
                   DataByte(velocity));
}

MidiTrackWriter& MidiTrackWriter::Channel(std::uint32_t delta, std::uint8_t status,
                                          std::uint8_t data1, std::uint8_t data2) {
    AppendVarInt(bytes_, delta);
    // The initial 0 equals no channel status, so the first event writes its status even with
    // running status on.
    if (!runningStatus_ || status != lastStatus_) {
        bytes_.push_back(status);
    }
    lastStatus_ = status;
    bytes_.push_back(data1);
    const std::uint8_t kind = status & 0xF0;
    if (kind != 0xC0 && kind != 0xD0) {
        bytes_.push_back(data2);
    }
    return *this;
}

MidiTrackWriter& MidiTrackWriter::Meta(std::uint32_t delta, std::uint8_t type,
                                       std::span<const std::uint8_t> data) {
    AppendVarInt(bytes_, delta);
    bytes_.push_back(0xFF);
    bytes_.push_back(type);
    lastStatus_ = 0;  // strict readers drop running status at meta events
    AppendVarInt(bytes_, static_cast<std::uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

MidiTrackWriter& MidiTrackWriter::Tempo(std::uint32_t delta, std::uint32_t mpqn) {
    // Three bytes, highest first: 500000 is written 07 A1 20, and bits above 23 are lost.
    const std::uint8_t data[3] = {static_cast<std::uint8_t>(mpqn >> 16),
                                  static_cast<std::uint8_t>(mpqn >> 8),
                                  static_cast<std::uint8_t>(mpqn)};
    return Meta(delta, 0x51, data);
}

MidiTrackWriter& MidiTrackWriter::TimeSignature(std::uint32_t delta, int numerator,
                                                int denominatorExponent, int clocksPerClick,
                                                int thirtySecondsPerQuarter) {
    const std::uint8_t data[4] = {static_cast<std::uint8_t>(numerator),
                                  static_cast<std::uint8_t>(denominatorExponent),
                                  static_cast<std::uint8_t>(clocksPerClick),
                                  static_cast<std::uint8_t>(thirtySecondsPerQuarter)};
    return Meta(delta, 0x58, data);
}

MidiTrackWriter& MidiTrackWriter::SysEx(std::uint32_t delta, std::span<const std::uint8_t> data) {
    AppendVarInt(bytes_, delta);
    bytes_.push_back(0xF0);
    // Forgets the status, as Meta does, so the next channel event writes its own in full.
    lastStatus_ = 0;
    AppendVarInt(bytes_, static_cast<std::uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

MidiTrackWriter& MidiTrackWriter::EndOfTrack(std::uint32_t delta) {
    return Meta(delta, 0x2F, {});
}

// The remembered status is left as it was, so with running status on, a channel event after these
// bytes may still omit its status.
MidiTrackWriter& MidiTrackWriter::Raw(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// Copies the bytes, so the writer can be added to and wrapped again.
std::vector<std::uint8_t> MidiTrackWriter::Chunk() const {
    std::vector<std::uint8_t> out;
    AppendChunk(out, "MTrk", bytes_);
    return out;
}

}  // namespace vandor::keyfall
