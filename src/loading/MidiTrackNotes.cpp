#include "loading/MidiTrackNotes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "loading/MidiFile.h"

namespace vandor::keyfall {

namespace {

// Collects a track's notes in Note-Off order. Every channel event writes a candidate and
// only a Note-Off keeps it, so the walk does the same few stores whatever the event was.
// Kept notes wait in a small block and are converted a block at a time, which keeps the
// float work to real notes, four at once, and the block in cache.
class NoteSink {
  public:
    static constexpr std::size_t kBlock = 256;

    NoteSink(std::vector<NoteData>& out, float secondsPerTick)
        : out_(out), secondsPerTick_(secondsPerTick) {}

    // Where the walk puts candidates, room for kBlock; it keeps the count itself, in a
    // register.
    RawNote* Block() { return raw_.data(); }

    // Converts and appends the first `count` notes of the block; returns the next block.
    RawNote* Flush(std::size_t count) {
        ConvertRawNotes({raw_.data(), count}, secondsPerTick_, notes_.data());
        out_.insert(out_.end(), notes_.begin(),
                    notes_.begin() + static_cast<std::ptrdiff_t>(count));
        return raw_.data();
    }

    void Finish(const PendingNotes&, std::size_t count) { Flush(count); }
    [[noreturn]] void Fail(const PendingNotes&) { throw; }

  private:
    std::vector<NoteData>& out_;
    float secondsPerTick_;
    std::array<RawNote, kBlock> raw_;
    std::array<NoteData, kBlock> notes_;
};

// Keeps a piece's notes raw, written straight into its list, for the join to place them.
class PieceSink {
  public:
    static constexpr std::size_t kBlock = NoteSink::kBlock;

    explicit PieceSink(TrackPieceNotes& piece) : piece_(piece) {}

    RawNote* Block() { return piece_.notes.End(kBlock); }
    RawNote* Flush(std::size_t count) {
        piece_.notes.Keep(count);
        return Block();
    }

    void Finish(const PendingNotes& pending, std::size_t count) {
        piece_.notes.Keep(count);
        piece_.unmatched = pending.UnmatchedNoteOffs();
        piece_.open = pending.Open();
    }
    // The Note-Offs kept before the failure come before it in the track.
    void Fail(const PendingNotes& pending) {
        piece_.unmatched = pending.UnmatchedNoteOffs();
        piece_.error = std::current_exception();
    }

  private:
    TrackPieceNotes& piece_;
};

// What a channel event does to the open notes, looked up rather than branched on:
// Note-Ons and Note-Offs of a song alternate as good as randomly. Indexed by the kind of its
// status plus 1 when the second data byte is 0: the change in depth (wrapped) and whether a
// note closes.
constexpr std::uint32_t kOtherKind = 0;
constexpr std::uint32_t kNoteOffKind = 2;
constexpr std::uint32_t kNoteOnKind = 4;
constexpr std::uint64_t kPop = ~std::uint64_t{0};
constexpr std::array<std::uint64_t, 6> kDepthChange{0, 0, kPop, kPop, 1, kPop};
constexpr std::array<std::uint32_t, 6> kCloses{0, 0, 1, 1, 0, 1};  // velocity 0 ends a note

// What the fast loop makes of a status byte, by its high nibble: the kind of a channel
// event of two data bytes, or kRefused for anything else (a data byte, a one-data-byte
// event, a system byte).
constexpr std::uint8_t kRefused = 0xFF;
constexpr std::array<std::uint8_t, 16> kStatusKinds = [] {
    std::array<std::uint8_t, 16> kinds{};
    kinds.fill(kRefused);
    kinds[0x8] = kNoteOffKind;
    kinds[0x9] = kNoteOnKind;
    kinds[0xA] = kOtherKind;
    kinds[0xB] = kOtherKind;
    kinds[0xE] = kOtherKind;
    return kinds;
}();

// One event read the careful way, with every check the reader makes.
struct CarefulStep {
    const std::uint8_t* next;
    std::uint64_t tick;
    std::uint8_t status;  // of a channel event; 0 after a meta or sysex event
    std::uint8_t data1;
    std::uint8_t data2;
    bool endOfTrack;
};

// Reads the event at `p` as VisitTrackEvents does, failing with the same messages: the
// walk sends here whatever its fast loop does not take.
KEYFALL_NOINLINE CarefulStep ReadEventCarefully(const std::uint8_t* p, const std::uint8_t* begin,
                                                const std::uint8_t* end, std::uint64_t tick,
                                                std::uint8_t runningStatus, std::size_t track) {
    using midi::detail::FailAt;
    const midi::detail::EventHead head =
        midi::detail::ReadEventHead(p, end, begin, tick, runningStatus, track);
    p = head.next;
    tick = head.tick;
    const std::uint8_t status = head.status;
    if (status < 0xF0) {
        const unsigned nibble = status >> 4;
        const std::ptrdiff_t need = (nibble == 0xC || nibble == 0xD) ? 1 : 2;
        if (end - p < need) {
            FailAt(track, p - begin, "channel event runs past the end of the track");
        }
        const std::uint8_t d1 = p[0];
        const std::uint8_t d2 = need == 2 ? p[1] : 0;
        if (((d1 | d2) & 0x80) != 0) {
            FailAt(track, p - begin, "channel event data byte has its high bit set");
        }
        return {p + need, tick, status, d1, d2, false};
    }
    // Meta and sysex events keep running status, as the reader does.
    if (status == 0xFF) {
        if (p == end) {
            FailAt(track, p - begin, "meta event has no type");
        }
        const std::uint8_t type = *p++;
        const midi::detail::Payload payload =
            midi::detail::ReadPayload(p, end, begin, track, "meta event");
        return {payload.next, tick, 0, 0, 0, type == midi::kMetaEndOfTrack};
    }
    if (status == 0xF0 || status == 0xF7) {
        const midi::detail::Payload payload =
            midi::detail::ReadPayload(p, end, begin, track, "sysex event");
        return {payload.next, tick, 0, 0, 0, false};
    }
    FailAt(track, p - begin, "unexpected system status byte inside a track");
}

// The longest event the fast loop takes: a two-byte delta, a status and two data bytes.
constexpr std::size_t kLongestFastEvent = 5;
// A data byte's high bit, in both bytes of the little-endian word the two make.
constexpr std::uint32_t kDataHighBits = 0x8080;

// The high bits that must be clear for the shape of delta and two data bytes, and, when
// the running status cannot take the fast loop, the one set in their place.
constexpr std::uint32_t kRunningShapeBits = 0x808080;
constexpr std::uint32_t kRefusedRunning = 0x8000;
// The high bits of delta, status and two data bytes, and the one of them that must be set.
constexpr std::uint32_t kStatusShapeBits = 0x80808080;
constexpr std::uint32_t kStatusShape = 0x8000;

// Four bytes as a little-endian word, wherever they lie.
std::uint32_t LoadWord(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t LoadDataBytes(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

// Where a walk stands: the next event, the tick before it and the running status.
struct WalkPosition {
    const std::uint8_t* p;
    std::uint64_t tick;
    std::uint32_t running;
};

// The walk: channel events of two data bytes after a delta of one or two bytes, the bulk
// of any song, take the fast loop; everything else (meta and sysex events, long deltas,
// the last bytes of the body, a broken event) goes one event at a time through
// ReadEventCarefully. It runs from `at` until End of Track or the body's end (true), or
// until the next event starts at or past `mark` (false), and leaves `at` there.
template <typename Sink>
KEYFALL_NOINLINE bool WalkEvents(std::span<const std::uint8_t> body, std::size_t track,
                                 PendingNotes::Unmatched unmatched, Sink& sink, WalkPosition& at,
                                 const std::uint8_t* const mark) {
    // A local, so the walk reaches it from the stack pointer instead of a register.
    PendingNotes pending(track, unmatched);
    RawNote* block = sink.Block();
    std::size_t kept = 0;

    const std::uint8_t* const begin = body.data();
    const std::uint8_t* const end = begin + body.size();
    const std::uint8_t* p = at.p;
    std::uint64_t tick = at.tick;
    std::uint32_t running = 0;
    // What the running status does to notes, and kRefusedRunning while the fast loop
    // cannot take it: there is none yet, or its events have one data byte.
    std::uint32_t runningKind = kOtherKind;
    std::uint32_t runningRefused = kRefusedRunning;
    const auto setRunning = [&](std::uint32_t status) {
        running = status;
        const std::uint32_t kind = kStatusKinds[status >> 4];
        runningKind = kind == kRefused ? kOtherKind : kind;
        runningRefused = kind == kRefused ? kRefusedRunning : 0;
    };
    const auto apply = [&](std::uint32_t kind, std::uint32_t key,
                           std::uint32_t velocity) KEYFALL_ALWAYS_INLINE {
        const std::uint32_t index = kind + (velocity == 0 ? 1u : 0u);
        const std::uint64_t packedTick = tick << kPackShift;
        const std::uint64_t top =
            pending.Apply(key, kDepthChange[index], packedTick | velocity, tick);
        block[kept] = {top, packedTick | key};
        kept += kCloses[index];
    };
    if (at.running != 0) {
        setRunning(at.running);
    }

    bool finished = true;
    try {
        while (true) {
            if (kept == Sink::kBlock) {
                block = sink.Flush(kept);
                kept = 0;
            }
            // As many events as surely fit both the block and the bytes before the mark,
            // so none of them checks either.
            const std::size_t before = p < mark ? static_cast<std::size_t>(mark - p) : 0;
            std::size_t burst = std::min(Sink::kBlock - kept, before / kLongestFastEvent);
            const bool fullBurst = burst != 0;
            for (; burst != 0; --burst) {
                // The four bytes from the event's start tell the two common shapes apart at
                // once: a one-byte delta and two data bytes under running status, or the
                // same with a status byte between.
                const std::uint32_t word = LoadWord(p);
                std::uint32_t kind = runningKind;
                std::uint32_t key = 0;
                std::uint32_t velocity = 0;
                if (((word | runningRefused) & kRunningShapeBits) == 0) [[likely]] {
                    tick += word & 0xFFu;
                    key = (word >> 8) & 0xFFu;
                    velocity = (word >> 16) & 0xFFu;
                    p += 3;
                } else if ((word & kStatusShapeBits) == kStatusShape) {
                    const std::uint32_t status = (word >> 8) & 0xFFu;
                    kind = kStatusKinds[status >> 4];
                    if (kind == kRefused) {
                        break;
                    }
                    running = status;
                    runningKind = kind;
                    runningRefused = 0;
                    tick += word & 0xFFu;
                    key = (word >> 16) & 0xFFu;
                    velocity = word >> 24;
                    p += 4;
                } else {
                    // A two-byte delta, or something for the careful road.
                    const std::uint8_t* q = p;
                    std::uint32_t delta = q[0];
                    if (delta >= 0x80) {
                        if (q[1] >= 0x80) {
                            break;  // three bytes or more
                        }
                        delta = ((delta & 0x7Fu) << 7) | q[1];
                        ++q;  // now on the delta's last byte
                    }
                    std::uint32_t refused = runningRefused;
                    const std::uint32_t first = q[1];
                    if (first >= 0x80) {
                        kind = kStatusKinds[first >> 4];
                        if (kind == kRefused) {
                            break;
                        }
                        refused = 0;
                        ++q;
                    }
                    const std::uint32_t data = LoadDataBytes(q + 1);
                    if (((data | refused) & kDataHighBits) != 0) {
                        break;
                    }
                    p = q + 3;
                    tick += delta;
                    running = first >= 0x80 ? first : running;
                    runningKind = kind;
                    runningRefused = 0;
                    key = data & 0xFFu;
                    velocity = data >> 8;
                }
                apply(kind, key, velocity);
            }
            if (fullBurst && burst == 0) {
                continue;
            }
            // The event at p is one for the careful road, or the first past the mark; the
            // block has room for it.
            if (p == end) {
                break;
            }
            if (p >= mark) {
                finished = false;
                break;
            }
            const CarefulStep step =
                ReadEventCarefully(p, begin, end, tick, static_cast<std::uint8_t>(running), track);
            if (step.endOfTrack) {
                break;
            }
            p = step.next;
            tick = step.tick;
            if (step.status != 0) {
                setRunning(step.status);
                apply(runningKind, step.data1, step.data2);
            }
        }
    } catch (...) {
        sink.Fail(pending);
        return true;
    }
    sink.Finish(pending, kept);
    at = {p, tick, running};
    return finished;
}

}  // namespace

void AppendTrackNotes(std::span<const std::uint8_t> body, std::size_t track, float secondsPerTick,
                      std::vector<NoteData>& out) {
    NoteSink sink(out, secondsPerTick);
    WalkPosition at{body.data(), 0, 0};
    WalkEvents(body, track, PendingNotes::Unmatched::Fail, sink, at, body.data() + body.size());
}

TrackPieceNotes WalkTrackPiece(std::span<const std::uint8_t> body, std::size_t track,
                               TrackPieceStart start, std::size_t mark) {
    TrackPieceNotes piece;
    // A note takes at least six bytes, and a Note-Off closing one from before the start
    // three: room for the common case, grown past it.
    piece.notes.Reserve((std::max(mark, start.offset) - start.offset) / 6 + 2 * PieceSink::kBlock);
    PieceSink sink(piece);
    WalkPosition at{body.data() + start.offset, 0, start.runningStatus};
    piece.finished = WalkEvents(body, track, PendingNotes::Unmatched::Keep, sink, at,
                                body.data() + std::min(mark, body.size()));
    piece.end = static_cast<std::size_t>(at.p - body.data());
    piece.ticks = at.tick;
    piece.runningStatus = static_cast<std::uint8_t>(at.running);
    return piece;
}

}  // namespace vandor::keyfall
