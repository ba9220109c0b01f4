#pragma once

// One long track cut into pieces that are walked at once, each from part-way, then joined
// into exactly what one walk from its start gives: the same notes in the same order, or
// the same error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "loading/MidiTrackNotes.h"
#include "records/NoteData.h"

namespace vandor::keyfall {

class TrackPieces {
  public:
    // How far past a cut a piece's start is looked for; a cut with none is left out.
    static constexpr std::size_t kSearchBytes = 4096;

    // Where an event seems to begin with a status byte of its own, at or after `from`: a
    // one-byte delta after a data byte, a channel status of two data bytes, and the two. A
    // data byte before the delta rules out the last byte of a longer delta. Note-Off
    // statuses are taken only when nothing else is near, since the first byte of a
    // two-byte delta looks like one.
    static std::optional<std::size_t> StartNear(std::span<const std::uint8_t> body,
                                                std::size_t from);

    // Where the pieces of `body` start when it is cut into `pieces` about equal parts: 0,
    // then StartNear each cut.
    static std::vector<std::size_t> Starts(std::span<const std::uint8_t> body, std::size_t pieces);

    TrackPieces(std::span<const std::uint8_t> body, std::size_t track,
                std::vector<std::size_t> starts);

    std::size_t Count() const { return pieces_.size(); }

    // Walks piece `index`: each piece once, from any thread.
    void Walk(std::size_t index);

    // Once every piece is walked, on one thread: walks again, from where the piece before
    // it truly ended, each piece whose start was no event's start; pairs each piece's
    // unresolved Note-Offs with the notes left open before it; and places every piece's
    // notes. Returns the track's note count, or throws the error a walk from the start
    // throws first.
    std::size_t Join();

    // How many pieces the last Join walked again.
    std::size_t Rewalked() const { return rewalked_; }

    // Once joined: converts piece `index`'s notes into their places in the track's list,
    // which starts at `list` and holds Join()'s count. Each piece once, from any thread.
    void Convert(std::size_t index, float secondsPerTick, NoteData* list);

  private:
    struct Piece {
        std::size_t start = 0;
        TrackPieceNotes walk;
        std::uint64_t firstTick = 0;          // the track's tick at the piece's start
        std::size_t firstNote = 0;            // where its notes go in the track's list
        std::vector<std::uint64_t> resolved;  // what its unresolved Note-Offs close
    };

    std::size_t Mark(std::size_t index) const;

    std::span<const std::uint8_t> body_;
    std::size_t track_;
    std::vector<Piece> pieces_;
    std::size_t joined_ = 0;  // pieces that are part of the track, the first ones
    std::size_t rewalked_ = 0;
};

}  // namespace vandor::keyfall
