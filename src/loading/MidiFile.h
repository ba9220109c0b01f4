#pragma once

// Our Standard MIDI File reader: indexes the chunks of a byte buffer and walks a track's
// events in place, checking every length against the buffer. It also keeps the song tempo
// state (BPM, microseconds per quarter note, denominator) the note conversion sets up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vandor::keyfall {

// A file the reader (or the note conversion) cannot accept. The message says why.
class MidiFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace midi {
inline constexpr std::uint8_t kMetaTimeSignature = 0x58;
inline constexpr std::uint8_t kMetaTempo = 0x51;
inline constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
}  // namespace midi

enum class MidiEventKind : std::uint8_t {
    NoteOff,  // also a Note-On at velocity 0
    NoteOn,
    OtherChannel,
    Meta,
    SysEx,
};

// One event as the walk reports it. `data` points into the file's bytes and is only
// set for meta and sysex events.
struct MidiEvent {
    std::uint64_t tick = 0;  // absolute, counted from the start of the track
    MidiEventKind kind = MidiEventKind::OtherChannel;
    std::uint8_t status = 0;  // for channel events, the effective (maybe running) status
    std::uint8_t data1 = 0;   // note number for notes
    std::uint8_t data2 = 0;   // velocity for notes
    std::uint8_t metaType = 0;
    std::span<const std::uint8_t> data;

    bool IsChannel() const { return kind <= MidiEventKind::OtherChannel; }
    int Channel() const { return status & 0x0F; }
};

// Calls `visit(const MidiEvent&) -> bool` for each event of one track chunk's body, in
// file order, until it returns false, End of Track is read or the body ends. Throws
// MidiFormatError on bytes that do not make an event. One pass, no allocation.
template <typename Visitor>
void VisitTrackEvents(std::span<const std::uint8_t> body, std::size_t trackIndex, Visitor&& visit);

// A meta event found by a search over the whole file.
struct MidiMetaEvent {
    std::size_t track = 0;
    std::uint64_t tick = 0;
    std::span<const std::uint8_t> data;
};

// A Standard MIDI File read from a byte buffer it does not own.
class MidiFile {
  public:
    static constexpr unsigned kDefaultBpm = 120;
    static constexpr std::uint32_t kDefaultMpqn = 500000;
    static constexpr int kDefaultDenominator = 2;
    // The header chunk as the first bytes of every file: type, length, format, tracks, division.
    static constexpr std::size_t kHeaderBytes = 14;

    // Why a file of `fileSize` bytes that starts with `head` (its first kHeaderBytes) is no
    // song file worth reading: no MIDI header, too long, or too many tracks. Empty when it may
    // be one; checked before the file is read, so a huge file of anything else is not.
    static std::string CheckHeader(std::span<const std::uint8_t> head, std::uint64_t fileSize);

    // Reads the header and locates every track chunk; throws MidiFormatError, also for a
    // header that declares more tracks than SongLimits allows. The bytes
    // must outlive the file object.
    explicit MidiFile(std::span<const std::uint8_t> bytes);
    // The events point into the bytes: a temporary buffer would leave them dangling.
    explicit MidiFile(std::vector<std::uint8_t>&&) = delete;

    int Format() const { return format_; }
    std::size_t TrackCount() const { return tracks_.size(); }
    // The low 15 bits of the header's division; the timecode flag is not looked at.
    int TicksPerQuarterNote() const { return division_ & 0x7FFF; }
    std::uint16_t RawDivision() const { return division_; }

    std::span<const std::uint8_t> TrackBytes(std::size_t index) const { return tracks_.at(index); }
    template <typename Visitor>
    void ForEachEvent(std::size_t track, Visitor&& visit) const {
        VisitTrackEvents(tracks_.at(track), track, std::forward<Visitor>(visit));
    }

    // Meta events of one type: tracks in index order, each in file order.
    std::vector<MidiMetaEvent> MetaEvents(std::uint8_t type) const;
    // The first of those, reading no further than needed to find it.
    std::optional<MidiMetaEvent> FirstMetaEvent(std::uint8_t type) const;

    unsigned Bpm() const { return bpm_; }
    std::uint32_t Mpqn() const { return mpqn_; }
    int Denominator() const { return denominator_; }
    // Does not touch BPM: only a tempo recomputes it.
    void SetDenominator(int exponent) { denominator_ = exponent; }
    // Recomputes BPM in beats of the denominator per minute, rounded half to even.
    // Throws MidiFormatError for a zero tempo or a BPM beyond the unsigned range.
    void SetMpqn(std::uint32_t mpqn);

  private:
    void ReadHeader(std::span<const std::uint8_t> bytes);
    void LocateTracks(std::span<const std::uint8_t> bytes, std::size_t offset,
                      std::size_t declaredTracks);

    int format_ = 0;
    std::uint16_t division_ = 0;
    std::vector<std::span<const std::uint8_t>> tracks_;
    unsigned bpm_ = kDefaultBpm;
    std::uint32_t mpqn_ = kDefaultMpqn;
    int denominator_ = kDefaultDenominator;
};

// ---- the event walk, inline so the visitor and the walk compile as one loop ----

namespace midi::detail {
// Error paths take plain values, so the walk's position never leaves registers.
[[noreturn]] void FailAt(std::size_t track, std::ptrdiff_t offset, const char* what);

struct Number {
    std::uint32_t value;
    const std::uint8_t* next;
};
// A variable-length number of up to four bytes at `p`; throws past that or past `end`.
Number ReadVarInt(const std::uint8_t* p, const std::uint8_t* end, const std::uint8_t* begin,
                  std::size_t track);

struct Payload {
    std::span<const std::uint8_t> data;
    const std::uint8_t* next;
};
// A length as a variable-length number, then that many bytes, all inside the track.
Payload ReadPayload(const std::uint8_t* p, const std::uint8_t* end, const std::uint8_t* begin,
                    std::size_t track, const char* what);

struct EventHead {
    const std::uint8_t* next;  // the first data byte
    std::uint64_t tick;
    std::uint8_t status;
};
// An event's delta and status at `p`, the status taken from `runningStatus` when the byte
// there is data. Deltas of one and two bytes are read inline, longer ones out of line.
inline EventHead ReadEventHead(const std::uint8_t* p, const std::uint8_t* end,
                               const std::uint8_t* begin, std::uint64_t tick,
                               std::uint8_t runningStatus, std::size_t track) {
    if (p[0] < 0x80) {
        tick += p[0];
        ++p;
    } else if (end - p >= 2 && p[1] < 0x80) {
        tick += ((p[0] & 0x7Fu) << 7) | p[1];
        p += 2;
    } else {
        const Number delta = ReadVarInt(p, end, begin, track);
        tick += delta.value;
        p = delta.next;
    }
    if (p == end) {
        FailAt(track, p - begin, "event has a delta time but no status");
    }
    std::uint8_t status = *p;
    if (status < 0x80) {
        // Running status: a data byte where a status byte could be.
        status = runningStatus;
        if (status == 0) {
            FailAt(track, p - begin, "running status with no previous status");
        }
    } else {
        ++p;
    }
    return {p, tick, status};
}

// Channel event kinds by status nibble 0x8 to 0xE, from a table rather than branches:
// Note-Ons and Note-Offs of a song alternate as good as randomly, and a branch on them
// would mispredict about every other event.
// Index: nibble * 2 + (second data byte == 0).
inline constexpr MidiEventKind kChannelKinds[14] = {
    MidiEventKind::NoteOff,      MidiEventKind::NoteOff,       // 0x80
    MidiEventKind::NoteOn,       MidiEventKind::NoteOff,       // 0x90, velocity 0 ends a note
    MidiEventKind::OtherChannel, MidiEventKind::OtherChannel,  // 0xA0
    MidiEventKind::OtherChannel, MidiEventKind::OtherChannel,  // 0xB0
    MidiEventKind::OtherChannel, MidiEventKind::OtherChannel,  // 0xC0
    MidiEventKind::OtherChannel, MidiEventKind::OtherChannel,  // 0xD0
    MidiEventKind::OtherChannel, MidiEventKind::OtherChannel,  // 0xE0
};
}  // namespace midi::detail

template <typename Visitor>
void VisitTrackEvents(std::span<const std::uint8_t> body, std::size_t trackIndex, Visitor&& visit) {
    using midi::detail::FailAt;
    // No closure captures `p`: the position must stay in a register, not in memory.
    const std::uint8_t* const begin = body.data();
    const std::uint8_t* const end = begin + body.size();
    const std::uint8_t* p = begin;
    std::uint64_t tick = 0;
    std::uint8_t runningStatus = 0;

    while (p != end) {
        const midi::detail::EventHead head =
            midi::detail::ReadEventHead(p, end, begin, tick, runningStatus, trackIndex);
        p = head.next;
        tick = head.tick;
        const std::uint8_t status = head.status;
        if (status < 0xF0) [[likely]] {
            const unsigned nibble = (status >> 4) - 8u;
            // A compare, not a table: it sits on the chain from one event to the next, and
            // the two one-byte kinds are rare enough to predict.
            const std::ptrdiff_t need = (nibble == 4 || nibble == 5) ? 1 : 2;
            if (end - p < need) {
                FailAt(trackIndex, p - begin, "channel event runs past the end of the track");
            }
            const std::uint8_t d1 = p[0];
            const std::uint8_t d2 = need == 2 ? p[1] : 0;
            if (((d1 | d2) & 0x80) != 0) {
                FailAt(trackIndex, p - begin, "channel event data byte has its high bit set");
            }
            p += need;
            runningStatus = status;
            const MidiEvent event{
                tick, midi::detail::kChannelKinds[nibble * 2 + (d2 == 0)], status, d1, d2, 0, {}};
            if (!visit(event)) {
                return;
            }
            continue;
        }
        // Meta and sysex events keep running status: files in the wild rely on it, and a
        // data byte after them means nothing else.
        MidiEvent event{tick, MidiEventKind::Meta, status, 0, 0, 0, {}};
        if (status == 0xFF) {
            if (p == end) {
                FailAt(trackIndex, p - begin, "meta event has no type");
            }
            event.metaType = *p++;
            const midi::detail::Payload payload =
                midi::detail::ReadPayload(p, end, begin, trackIndex, "meta event");
            event.data = payload.data;
            p = payload.next;
            if (!visit(static_cast<const MidiEvent&>(event)) ||
                event.metaType == midi::kMetaEndOfTrack) {
                return;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            event.kind = MidiEventKind::SysEx;
            const midi::detail::Payload payload =
                midi::detail::ReadPayload(p, end, begin, trackIndex, "sysex event");
            event.data = payload.data;
            p = payload.next;
            if (!visit(static_cast<const MidiEvent&>(event))) {
                return;
            }
        } else {
            FailAt(trackIndex, p - begin, "unexpected system status byte inside a track");
        }
    }
}

}  // namespace vandor::keyfall
