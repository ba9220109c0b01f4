#include "loading/MidiTrackNotes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <string>

#include "loading/MidiFile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

// The per-event work must fold into the walk: a call per event costs more than the
// event's work. The walk itself stays a function of its own, so its registers are not
// shared with the rest of the parse.
#if defined(__GNUC__)
#define KEYFALL_ALWAYS_INLINE __attribute__((always_inline))
#define KEYFALL_NOINLINE __attribute__((noinline))
#else
#define KEYFALL_ALWAYS_INLINE
#define KEYFALL_NOINLINE
#endif

namespace vandor::keyfall {

namespace {

constexpr float kMaxVelocity = 127.0f;

// A tick and a 7-bit value (velocity or note number) in one word, Pack(tick, value) =
// (tick << kPackShift) | value: one store instead of two on the hot path. Ticks stay below 2^57 for
// any body under 2.5 GiB: a delta of up to 2^28 - 1 takes four bytes and its event at least one
// more.
constexpr unsigned kPackShift = 7;
constexpr std::uint64_t kPackMask = 0x7F;

[[noreturn]] KEYFALL_NOINLINE void FailUnmatchedNoteOff(std::size_t track, std::uint32_t note,
                                                        std::uint64_t tick) {
    throw MidiFormatError("Track " + std::to_string(track) + ": Note-Off for note " +
                          std::to_string(note) + " at tick " + std::to_string(tick) +
                          " has no pending Note-On");
}

// Note-Ons still waiting for their Note-Off: one last-in-first-out stack per note number,
// the channel playing no part. A key's row holds its depth and its first few entries; a key
// struck again and again without release spills the rest into a vector of its own.
// Entries are Pack(tick, velocity) of the Note-On.
class PendingNotes {
  public:
    // Entries a row keeps. A power of two less one, so one test of (depth | new depth)
    // checks both against it.
    static constexpr std::uint64_t kInline = 3;

    // Applies one channel event, where `change` is +1 for a Note-On, -1 (wrapped) for a
    // Note-Off and 0 for anything else, and `off` is 1 for a Note-Off. Returns the entry a
    // Note-Off closes, and something meaningless otherwise. In the common case this does
    // the same reads and writes whatever the event was, so nothing branches on its kind.
    // Throws for a Note-Off with nothing pending.
    std::uint64_t Apply(std::uint32_t note, std::uint64_t change, std::uint64_t onEntry,
                        std::size_t track, std::uint64_t tick) KEYFALL_ALWAYS_INLINE {
        std::uint64_t* const row = rows_[note].data();
        const std::uint64_t depth = row[0];
        const std::uint64_t newDepth = depth + change;
        // Past the row either way, or a Note-Off with nothing pending (which wraps around).
        if (((depth | newDepth) & ~kInline) != 0) [[unlikely]] {
            return ApplyWithBranches(note, change, onEntry, track, tick);
        }
        const std::uint64_t top = row[depth];
        row[depth + 1] = onEntry;  // above the top unless this is a Note-On
        row[0] = newDepth;
        return top;
    }

  private:
    KEYFALL_NOINLINE std::uint64_t ApplyWithBranches(std::uint32_t note, std::uint64_t change,
                                                     std::uint64_t onEntry, std::size_t track,
                                                     std::uint64_t tick) {
        std::array<std::uint64_t, kRowSlots>& row = rows_[note];
        const std::uint64_t depth = row[0];
        if (change == 1) {
            if (depth < kInline) {
                row[depth + 1] = onEntry;
            } else {
                spill_[note].push_back(onEntry);
            }
            row[0] = depth + 1;
            return 0;
        }
        if (change == 0) {
            return 0;
        }
        if (depth == 0) {
            FailUnmatchedNoteOff(track, note, tick);
        }
        std::uint64_t top = 0;
        if (depth <= kInline) {
            top = row[depth];
        } else {
            top = spill_[note].back();
            spill_[note].pop_back();
        }
        row[0] = depth - 1;
        return top;
    }

    // The depth, the entries, and the slot a Note-Off writes above its top.
    static constexpr std::size_t kRowSlots = 8;
    static_assert(kInline + 2 <= kRowSlots);
    std::array<std::array<std::uint64_t, kRowSlots>, 128> rows_{};
    std::array<std::vector<std::uint64_t>, 128> spill_;
};

// A finished note still in ticks, waiting for its block to be converted.
struct RawNote {
    std::uint64_t on;   // Pack(Note-On tick, velocity)
    std::uint64_t off;  // Pack(Note-Off tick, note number)
};

// Ticks stay below 2^57, so the signed conversion, one instruction, gives the same float
// as the unsigned one.
float TicksToFloat(std::uint64_t ticks) {
    return static_cast<float>(static_cast<std::int64_t>(ticks));
}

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
    result.volume = static_cast<float>(raw.on & kPackMask) / kMaxVelocity;
    return result;
}

#if defined(__SSE2__)
static_assert(sizeof(NoteData) == 32 && offsetof(NoteData, nodeID) == 4 &&
                  offsetof(NoteData, duration) == 8 && offsetof(NoteData, durationInTick) == 12 &&
                  offsetof(NoteData, tickAppear) == 16 && offsetof(NoteData, volume) == 24,
              "the four-at-a-time conversion writes NoteData's fields by their offsets");

// Below this every tick of the four notes, and their lengths, convert through 32-bit
// integers to the same floats as through 64-bit ones, and no length saturates.
constexpr std::uint64_t kFourAtOnceTickLimit = std::uint64_t{1} << 30;

// MakeNote for four notes at once, to the same bits, when their ticks are small enough;
// false, having written nothing, when they are not.
bool MakeFourNotes(const RawNote* raw, float secondsPerTick, NoteData* out) {
    if (((raw[0].off | raw[1].off | raw[2].off | raw[3].off) >> kPackShift) >=
        kFourAtOnceTickLimit) {
        return false;
    }
    const auto load = [&](int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i));
    };
    const __m128i r0 = load(0);
    const __m128i r1 = load(1);
    const __m128i r2 = load(2);
    const __m128i r3 = load(3);
    // Even or odd 32-bit lanes of two vectors; the evens of two notes' words are their
    // low halves, [a.on, a.off, b.on, b.off].
    const auto evens = [](__m128i a, __m128i b) {
        return _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    };
    const auto odds = [](__m128i a, __m128i b) {
        return _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
    };
    const __m128i ticks01 = evens(_mm_srli_epi64(r0, kPackShift), _mm_srli_epi64(r1, kPackShift));
    const __m128i ticks23 = evens(_mm_srli_epi64(r2, kPackShift), _mm_srli_epi64(r3, kPackShift));
    const __m128i onTicks = evens(ticks01, ticks23);
    const __m128i offTicks = odds(ticks01, ticks23);
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kPackMask));
    const __m128i values01 = evens(r0, r1);
    const __m128i values23 = evens(r2, r3);
    const __m128i velocities = _mm_and_si128(evens(values01, values23), mask);
    const __m128i keys = _mm_and_si128(odds(values01, values23), mask);

    const __m128 perTick = _mm_set1_ps(secondsPerTick);
    const __m128 lengths = _mm_cvtepi32_ps(_mm_sub_epi32(offTicks, onTicks));
    __m128 first0 = _mm_mul_ps(perTick, _mm_cvtepi32_ps(onTicks));
    __m128 first1 = _mm_castsi128_ps(keys);
    __m128 first2 =
        _mm_and_ps(_mm_mul_ps(perTick, lengths), _mm_cmpgt_ps(lengths, _mm_setzero_ps()));
    __m128 first3 = _mm_castsi128_ps(_mm_cvttps_epi32(lengths));
    _MM_TRANSPOSE4_PS(first0, first1, first2, first3);
    __m128 second0 = _mm_castsi128_ps(onTicks);  // the tick's high half is zero
    __m128 second1 = _mm_setzero_ps();
    __m128 second2 = _mm_div_ps(_mm_cvtepi32_ps(velocities), _mm_set1_ps(kMaxVelocity));
    __m128 second3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(second0, second1, second2, second3);

    auto* bytes = reinterpret_cast<float*>(out);
    constexpr std::size_t kFloatsPerNote = sizeof(NoteData) / sizeof(float);
    _mm_storeu_ps(bytes, first0);
    _mm_storeu_ps(bytes + 4, second0);
    _mm_storeu_ps(bytes + kFloatsPerNote, first1);
    _mm_storeu_ps(bytes + kFloatsPerNote + 4, second1);
    _mm_storeu_ps(bytes + 2 * kFloatsPerNote, first2);
    _mm_storeu_ps(bytes + 2 * kFloatsPerNote + 4, second2);
    _mm_storeu_ps(bytes + 3 * kFloatsPerNote, first3);
    _mm_storeu_ps(bytes + 3 * kFloatsPerNote + 4, second3);
    return true;
}
#else
bool MakeFourNotes(const RawNote*, float, NoteData*) {
    return false;
}
#endif

// Collects a track's notes in Note-Off order. Every channel event writes a candidate and
// only a Note-Off keeps it, so the walk does the same few stores whatever the event was.
// Kept notes wait in a small block and are converted a block at a time, which keeps the
// float work to real notes, four at once, and the block in cache.
class NoteSink {
  public:
    static constexpr std::size_t kBlock = 256;

    NoteSink(std::vector<NoteData>& out, float secondsPerTick)
        : out_(out), secondsPerTick_(secondsPerTick) {}

    // Where the walk puts a candidate; it keeps the count itself, in a register.
    RawNote* Block() { return raw_.data(); }

    // Converts and appends the first `count` notes of the block.
    void Flush(std::size_t count) {
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            if (!MakeFourNotes(&raw_[i], secondsPerTick_, &notes_[i])) {
                for (std::size_t k = i; k < i + 4; ++k) {
                    notes_[k] = MakeNote(raw_[k], secondsPerTick_);
                }
            }
        }
        for (; i < count; ++i) {
            notes_[i] = MakeNote(raw_[i], secondsPerTick_);
        }
        out_.insert(out_.end(), notes_.begin(),
                    notes_.begin() + static_cast<std::ptrdiff_t>(count));
    }

  private:
    std::vector<NoteData>& out_;
    float secondsPerTick_;
    std::array<RawNote, kBlock> raw_;
    std::array<NoteData, kBlock> notes_;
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

// The walk: channel events of two data bytes after a delta of one or two bytes, the bulk
// of any song, take the fast loop; everything else (meta and sysex events, long deltas,
// the last bytes of the body, a broken event) goes one event at a time through
// ReadEventCarefully.
KEYFALL_NOINLINE void WalkTrack(std::span<const std::uint8_t> body, std::size_t track,
                                float secondsPerTick, std::vector<NoteData>& out) {
    // Locals, so the walk reaches them from the stack pointer instead of a register each.
    PendingNotes pending;
    NoteSink sink(out, secondsPerTick);
    RawNote* const block = sink.Block();
    std::size_t kept = 0;

    const std::uint8_t* const begin = body.data();
    const std::uint8_t* const end = begin + body.size();
    const std::uint8_t* p = begin;
    std::uint64_t tick = 0;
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
            pending.Apply(key, kDepthChange[index], packedTick | velocity, track, tick);
        block[kept] = {top, packedTick | key};
        kept += kCloses[index];
    };

    while (true) {
        if (kept == NoteSink::kBlock) {
            sink.Flush(kept);
            kept = 0;
        }
        // As many events as surely fit both the block and the bytes left, so none of them
        // checks either.
        std::size_t burst = std::min(NoteSink::kBlock - kept,
                                     static_cast<std::size_t>(end - p) / kLongestFastEvent);
        const bool fullBurst = burst != 0;
        for (; burst != 0; --burst) {
            // The four bytes from the event's start tell the two common shapes apart at
            // once: a one-byte delta and two data bytes under running status, or the same
            // with a status byte between.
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
        // The event at p is one for the careful road; the block has room for it.
        if (p == end) {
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
    sink.Flush(kept);
}

}  // namespace

void AppendTrackNotes(std::span<const std::uint8_t> body, std::size_t track, float secondsPerTick,
                      std::vector<NoteData>& out) {
    WalkTrack(body, track, secondsPerTick, out);
}

}  // namespace vandor::keyfall
