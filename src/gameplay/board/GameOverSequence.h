#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Scheduler.h"
#include "gameplay/tiles/NoteDie.h"

namespace vandor::keyfall {

class InGameUIController;
class NoteSimple;

// The two ways a run ends on the board, played out: a wrong tap (a red tile,
// the low note, the board eased back to the tile to play) and a missed tile
// (the low note, the board eased back, the tile blinks). Both then hand the
// game over to the run.
class GameOverSequence {
  public:
    static constexpr int kGameOverPianoNote = 36;
    static constexpr float kRedTileSeconds = 2.0f;

    explicit GameOverSequence(InGameUIController& board) : board_(board) {}

    // A red tile over `row`'s row, in the 272-unit cell `column`, for two seconds.
    void PlaceRedTile(const NoteSimple& row, int column);
    void RemoveExpiredRedTiles();
    void ClearRedTiles() { redTiles_.clear(); }
    std::size_t RedTileCount() const { return redTiles_.size(); }
    const NoteDie* LastRedTile() const {
        return redTiles_.empty() ? nullptr : redTiles_.back().tile.get();
    }

    // The red tile is placed first (when the tap was in a tile's row).
    void StartWrongTap(const NoteSimple* row, int column);
    void StartMissed(NoteSimple& note);
    // A sequence of the last run must not end this one.
    void Stop();
    bool Running() const { return sequence_.IsRunning(); }

  private:
    struct RedTile {
        std::unique_ptr<NoteDie> tile;
        float expiresAt = 0.0f;
    };

    engine::Routine WrongTap();
    engine::Routine Missed(NoteSimple* note);
    engine::Routine Blink(NoteSimple* note);

    InGameUIController& board_;
    std::vector<RedTile> redTiles_;
    engine::ScopedRoutine sequence_;
    engine::ScopedRoutine blink_;
};

}  // namespace vandor::keyfall
