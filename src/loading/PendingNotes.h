#pragma once

// The Note-Ons a track walk holds until their Note-Offs: one last-in-first-out stack per note
// number, the channel playing no part, laid out so the common event touches one row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The per-event work must fold into the walk: a call per event costs more than the
// event's work. The rare paths stay out of line, so they take no registers from it.
#if defined(__GNUC__)
#define KEYFALL_ALWAYS_INLINE __attribute__((always_inline))
#define KEYFALL_NOINLINE __attribute__((noinline))
#else
#define KEYFALL_ALWAYS_INLINE
#define KEYFALL_NOINLINE
#endif

namespace vandor::keyfall {

// A Note-Off a walk begun part-way through a track found with nothing pending: the Note-On
// it closes, if any, lies before the walk's start.
struct UnmatchedNoteOff {
    std::uint32_t note;
    std::uint64_t tick;  // of the Note-Off, counted as the walk counts
};

// A Note-On still pending when a walk stops: Pack(tick, velocity), ticks as the walk counts.
struct OpenNote {
    std::uint32_t note;
    std::uint64_t entry;
};

// Throws the track's error for a Note-Off of `note` at `tick` with nothing pending.
[[noreturn]] KEYFALL_NOINLINE void FailUnmatchedNoteOff(std::size_t track, std::uint32_t note,
                                                        std::uint64_t tick);

class PendingNotes {
  public:
    // Entries a row keeps. A power of two less one, so one test of (depth | new depth)
    // checks both against it.
    static constexpr std::uint64_t kInline = 3;

    // What a Note-Off with nothing pending closes in a walk that keeps such Note-Offs: no
    // real entry has velocity 0.
    static constexpr std::uint64_t kUnresolved = 0;

    enum class Unmatched {
        Fail,  // a walk from the track's start: the Note-Off is the track's error
        Keep,  // a walk from part-way: the Note-Off closes kUnresolved and is listed
    };

    PendingNotes(std::size_t track, Unmatched unmatched) : track_(track), unmatched_(unmatched) {}

    // Applies one channel event, where `change` is +1 for a Note-On, -1 (wrapped) for a
    // Note-Off and 0 for anything else. Returns the entry a Note-Off closes, and something
    // meaningless otherwise. In the common case this does the same reads and writes whatever
    // the event was, so nothing branches on its kind. A Note-Off with nothing pending throws
    // or is kept, as the walk was told.
    std::uint64_t Apply(std::uint32_t note, std::uint64_t change, std::uint64_t onEntry,
                        std::uint64_t tick) KEYFALL_ALWAYS_INLINE {
        std::uint64_t* const row = rows_[note].data();
        const std::uint64_t depth = row[0];
        const std::uint64_t newDepth = depth + change;
        // Past the row either way, or a Note-Off with nothing pending (which wraps around).
        if (((depth | newDepth) & ~kInline) != 0) [[unlikely]] {
            return ApplyWithBranches(note, change, onEntry, tick);
        }
        const std::uint64_t top = row[depth];
        row[depth + 1] = onEntry;  // above the top unless this is a Note-On
        row[0] = newDepth;
        return top;
    }

    // The Note-Offs kept for want of a pending Note-On, in the order they came.
    const std::vector<UnmatchedNoteOff>& UnmatchedNoteOffs() const { return unmatchedNoteOffs_; }

    // Every entry still pending, note by note, each note's oldest first.
    std::vector<OpenNote> Open() const;

  private:
    KEYFALL_NOINLINE std::uint64_t ApplyWithBranches(std::uint32_t note, std::uint64_t change,
                                                     std::uint64_t onEntry, std::uint64_t tick);

    // The depth, the entries, and the slot a Note-Off writes above its top.
    static constexpr std::size_t kRowSlots = 8;
    static_assert(kInline + 2 <= kRowSlots);
    std::array<std::array<std::uint64_t, kRowSlots>, 128> rows_{};
    std::array<std::vector<std::uint64_t>, 128> spill_;
    std::size_t track_;
    Unmatched unmatched_;
    std::vector<UnmatchedNoteOff> unmatchedNoteOffs_;
};

}  // namespace vandor::keyfall
