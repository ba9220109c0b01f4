#include "loading/TrackPieces.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace vandor::keyfall {

namespace {

// An explicit channel event of two data bytes at `at`, after a data byte; `strong` asks
// for a status other than Note-Off.
bool LooksLikeStatusEvent(std::span<const std::uint8_t> body, std::size_t at, bool strong) {
    const std::uint8_t* p = body.data() + at;
    if (((p[-1] | p[0] | p[2] | p[3]) & 0x80) != 0) {
        return false;
    }
    const unsigned kind = p[1] >> 4;
    if (kind == 0x8) {
        return !strong;
    }
    return kind == 0x9 || kind == 0xA || kind == 0xB || kind == 0xE;
}

// Whether the event at `at` sets the running status itself: a delta, then a channel status.
// A piece walked from such an event needs no running status from before it.
bool SetsItsOwnStatus(std::span<const std::uint8_t> body, std::size_t at) {
    constexpr std::size_t kLongestDelta = 4;
    for (std::size_t i = at; i < body.size() && i < at + kLongestDelta; ++i) {
        if (body[i] < 0x80) {
            return i + 1 < body.size() && body[i + 1] >= 0x80 && body[i + 1] < 0xF0;
        }
    }
    return false;
}

}  // namespace

std::optional<std::size_t> TrackPieces::StartNear(std::span<const std::uint8_t> body,
                                                  std::size_t from) {
    if (body.size() < 4) {
        return std::nullopt;
    }
    const std::size_t first = std::max<std::size_t>(from, 1);
    const std::size_t last = std::min(body.size() - 4, from + kSearchBytes);
    for (const bool strong : {true, false}) {
        for (std::size_t at = first; at <= last; ++at) {
            if (LooksLikeStatusEvent(body, at, strong)) {
                return at;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::size_t> TrackPieces::Starts(std::span<const std::uint8_t> body,
                                             std::size_t pieces) {
    std::vector<std::size_t> starts{0};
    for (std::size_t cut = 1; cut < pieces; ++cut) {
        const std::size_t from = std::max(body.size() / pieces * cut, starts.back() + 1);
        if (const std::optional<std::size_t> start = StartNear(body, from)) {
            starts.push_back(*start);
        }
    }
    return starts;
}

TrackPieces::TrackPieces(std::span<const std::uint8_t> body, std::size_t track,
                         std::vector<std::size_t> starts)
    : body_(body), track_(track), pieces_(starts.size()) {
    for (std::size_t i = 0; i < starts.size(); ++i) {
        pieces_[i].start = starts[i];
    }
}

std::size_t TrackPieces::Mark(std::size_t index) const {
    return index + 1 < pieces_.size() ? pieces_[index + 1].start : body_.size();
}

void TrackPieces::Walk(std::size_t index) {
    // Walked with no running status: right for the track's start and for an event that
    // sets its own, which Join checks.
    Piece& piece = pieces_[index];
    try {
        piece.walk = WalkTrackPiece(body_, track_, {piece.start, 0}, Mark(index));
    } catch (...) {
        piece.walk.error = std::current_exception();  // no memory for its notes
    }
}

std::size_t TrackPieces::Join() {
    // The notes still open at the start of the piece being joined, by note number, each
    // note's oldest first, ticks from the track's start.
    std::array<std::vector<std::uint64_t>, 128> open;
    std::uint64_t tick = 0;
    std::size_t notes = 0;
    joined_ = 0;
    rewalked_ = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        if (i > 0) {
            const TrackPieceNotes& before = pieces_[i - 1].walk;
            if (before.finished) {
                break;  // the track ends before this piece: its bytes are no part of it
            }
            const bool startsAnEvent =
                before.end == piece.start &&
                (before.runningStatus == 0 || SetsItsOwnStatus(body_, piece.start));
            if (!startsAnEvent) {
                // The piece started inside an event, or on one that needs the running status
                // from before it: walk it again from where the track's events really are.
                piece.walk =
                    WalkTrackPiece(body_, track_, {before.end, before.runningStatus}, Mark(i));
                ++rewalked_;
            }
            tick += before.ticks;
        }
        piece.firstTick = tick;
        piece.resolved.clear();
        for (const UnmatchedNoteOff& off : piece.walk.unmatched) {
            std::vector<std::uint64_t>& stack = open[off.note];
            if (stack.empty()) {
                FailUnmatchedNoteOff(track_, off.note, tick + off.tick);
            }
            piece.resolved.push_back(stack.back());
            stack.pop_back();
        }
        if (piece.walk.error) {
            std::rethrow_exception(piece.walk.error);
        }
        for (const OpenNote& note : piece.walk.open) {
            open[note.note].push_back(note.entry + (tick << kPackShift));
        }
        piece.firstNote = notes;
        notes += piece.walk.notes.Size();
        joined_ = i + 1;
    }
    return notes;
}

void TrackPieces::Convert(std::size_t index, float secondsPerTick, NoteData* list) {
    Piece& piece = pieces_[index];
    if (index < joined_) {
        ConvertRawNotesFrom(piece.walk.notes.Notes(), piece.firstTick, piece.resolved,
                            secondsPerTick, list + piece.firstNote);
    }
    piece.walk.notes.Release();
}

}  // namespace vandor::keyfall
