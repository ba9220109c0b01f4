#include "loading/RawNotes.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace vandor::keyfall {

namespace {

constexpr float kMaxVelocity = 127.0f;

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

// MakeNote for four notes at once, their ticks `offset` (packed) later, to the same bits,
// when their ticks are small enough; false, having written nothing, when they are not.
bool MakeFourNotes(const RawNote* raw, std::uint64_t offset, float secondsPerTick, NoteData* out) {
    // The OR is at least the largest tick; both halves are under 2^57, so the sum is exact.
    if (((raw[0].off | raw[1].off | raw[2].off | raw[3].off) >> kPackShift) +
            (offset >> kPackShift) >=
        kFourAtOnceTickLimit) {
        return false;
    }
    const __m128i shift = _mm_set1_epi64x(static_cast<long long>(offset));
    const auto load = [&](int i) {
        return _mm_add_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i)), shift);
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
bool MakeFourNotes(const RawNote*, std::uint64_t, float, NoteData*) {
    return false;
}
#endif

// A raw note of a walk from part-way, its ticks counted from the track's start.
RawNote FromTrackStart(const RawNote& raw, std::uint64_t offset,
                       std::span<const std::uint64_t> resolved, std::size_t& nextResolved) {
    if ((raw.on & kPackMask) != 0) {
        return {raw.on + offset, raw.off + offset};
    }
    assert(nextResolved < resolved.size());
    return {resolved[nextResolved++], raw.off + offset};
}

}  // namespace

void ConvertRawNotes(std::span<const RawNote> raw, float secondsPerTick, NoteData* out) {
    std::size_t i = 0;
    for (; i + 4 <= raw.size(); i += 4) {
        if (!MakeFourNotes(&raw[i], 0, secondsPerTick, &out[i])) {
            for (std::size_t k = i; k < i + 4; ++k) {
                out[k] = MakeNote(raw[k], secondsPerTick);
            }
        }
    }
    for (; i < raw.size(); ++i) {
        out[i] = MakeNote(raw[i], secondsPerTick);
    }
}

void ConvertRawNotesFrom(std::span<const RawNote> raw, std::uint64_t firstTick,
                         std::span<const std::uint64_t> resolved, float secondsPerTick,
                         NoteData* out) {
    const std::uint64_t offset = firstTick << kPackShift;
    std::size_t nextResolved = 0;
    std::size_t i = 0;
    // The unresolved notes close what was open at the piece's start, so they come first:
    // the notes are looked at one by one only until the last of them.
    for (; nextResolved < resolved.size() && i + 4 <= raw.size(); i += 4) {
        const RawNote four[4] = {FromTrackStart(raw[i], offset, resolved, nextResolved),
                                 FromTrackStart(raw[i + 1], offset, resolved, nextResolved),
                                 FromTrackStart(raw[i + 2], offset, resolved, nextResolved),
                                 FromTrackStart(raw[i + 3], offset, resolved, nextResolved)};
        if (!MakeFourNotes(four, 0, secondsPerTick, &out[i])) {
            for (std::size_t k = 0; k < 4; ++k) {
                out[i + k] = MakeNote(four[k], secondsPerTick);
            }
        }
    }
    for (; i + 4 <= raw.size(); i += 4) {
        if (!MakeFourNotes(&raw[i], offset, secondsPerTick, &out[i])) {
            for (std::size_t k = i; k < i + 4; ++k) {
                out[k] = MakeNote({raw[k].on + offset, raw[k].off + offset}, secondsPerTick);
            }
        }
    }
    for (; i < raw.size(); ++i) {
        out[i] = MakeNote(FromTrackStart(raw[i], offset, resolved, nextResolved), secondsPerTick);
    }
}

void RawNoteList::Reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return;
    }
    // Left uninitialised: the walk writes every note before it is read. (The browser
    // build's library lacks the call, but walks no track in pieces.)
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    auto grown = std::make_unique_for_overwrite<RawNote[]>(capacity);
#else
    auto grown = std::make_unique<RawNote[]>(capacity);
#endif
    if (size_ != 0) {
        std::memcpy(grown.get(), notes_.get(), size_ * sizeof(RawNote));
    }
    notes_ = std::move(grown);
    capacity_ = capacity;
}

RawNote* RawNoteList::End(std::size_t room) {
    if (capacity_ - size_ < room) {
        Reserve(std::max(2 * capacity_, size_ + room));
    }
    return notes_.get() + size_;
}

void RawNoteList::Release() {
    notes_.reset();
    size_ = 0;
    capacity_ = 0;
}

}  // namespace vandor::keyfall
