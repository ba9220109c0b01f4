#pragma once

// Notes as a track walk first keeps them, still in ticks, and their conversion to the game's
// NoteData a block at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "records/NoteData.h"

namespace vandor::keyfall {

// A tick and a 7-bit value (velocity or note number) in one word, Pack(tick, value) =
// (tick << kPackShift) | value: one store instead of two on the walk's hot path. Ticks stay
// below 2^57 for any body under 2.5 GiB: a delta of up to 2^28 - 1 takes four bytes and its
// event at least one more.
inline constexpr unsigned kPackShift = 7;
inline constexpr std::uint64_t kPackMask = 0x7F;

// A finished note still in ticks.
struct RawNote {
    std::uint64_t on;   // Pack(Note-On tick, velocity)
    std::uint64_t off;  // Pack(Note-Off tick, note number)
};

// Converts each of `raw` into `out`, times in seconds at `secondsPerTick`.
void ConvertRawNotes(std::span<const RawNote> raw, float secondsPerTick, NoteData* out);

// The same for notes walked from part-way through a track: their ticks count from
// `firstTick`, and those whose Note-On was unresolved (velocity 0) take, in order, the
// entries of `resolved`, whose ticks count from the track's start. `resolved` holds one
// entry for each of them.
void ConvertRawNotesFrom(std::span<const RawNote> raw, std::uint64_t firstTick,
                         std::span<const std::uint64_t> resolved, float secondsPerTick,
                         NoteData* out);

// Raw notes a walk writes straight into: room past the end is left uninitialised, since
// the walk writes a candidate for every event and keeps only the Note-Offs.
class RawNoteList {
  public:
    std::size_t Size() const { return size_; }
    std::span<const RawNote> Notes() const { return {notes_.get(), size_}; }

    // Room for `capacity` notes in all, so a walk of known length need not grow the list.
    void Reserve(std::size_t capacity);
    // Where the next notes go; room for at least `room` of them.
    RawNote* End(std::size_t room);
    // Counts the next `count` notes written at End as kept.
    void Keep(std::size_t count) { size_ += count; }
    // Frees the notes, once they are converted.
    void Release();

  private:
    std::unique_ptr<RawNote[]> notes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vandor::keyfall
