/*
 * Plays the end of a run as timed coroutines and keeps the red tiles that mark wrong taps. Either
 * ending sounds the low note, pauses, may move the camera and finally calls ProcessGameOverEvent;
 * the blink runs as a routine of its own beside the missed ending. Missed and Blink keep a plain
 * tile pointer across their waits, so Stop has to come before that tile is destroyed or reused.
 */
#include "gameplay/board/GameOverSequence.h"

#include <algorithm>

#include "audio/MidiPlayer.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TouchJudge.h"

namespace vandor::keyfall {

void GameOverSequence::PlaceRedTile(const NoteSimple& row, int column) {
    // A 272-unit grid, not the tile columns: the red tile marks the cell the finger hit.
    const float x = touch_judge::kCellWidth * static_cast<float>(column);
    auto die = std::make_unique<NoteDie>();
    die->SetParent(&board_.LineRoot());
    die->SetLocalScale({1.0f, 1.0f, 1.0f});
    die->SetLocalPosition({x, row.BoardY(), row.LocalPosition().z});
    die->Setup(row.height);
    // Expiry is an absolute clock time: a tile placed at 10.0 is dropped by the first
    // RemoveExpiredRedTiles call at 12.0 or later.
    redTiles_.push_back({std::move(die), board_.Context().Clock().Time() + kRedTileSeconds});
}

void GameOverSequence::RemoveExpiredRedTiles() {
    if (redTiles_.empty()) {
        return;
    }
    const float now = board_.Context().Clock().Time();
    std::erase_if(redTiles_, [now](const RedTile& red) { return red.expiresAt <= now; });
}

void GameOverSequence::StartWrongTap(const NoteSimple* row, int column) {
    if (row != nullptr) {
        PlaceRedTile(*row, column);
    }
    sequence_.Start(board_.Context().Routines(), WrongTap());
}

void GameOverSequence::StartMissed(NoteSimple& note) {
    sequence_.Start(board_.Context().Routines(), Missed(&note));
}

void GameOverSequence::Stop() {
    sequence_.Stop();
    blink_.Stop();
}

engine::Routine GameOverSequence::WrongTap() {
    engine::GameContext& context = board_.Context();
    context.Get<MidiPlayer>().PlayPianoNote(kGameOverPianoNote, -1.0f);
    co_await engine::WaitSeconds{0.4f};
    const auto& tiles = board_.ListNoteActive();
    // With one tile or none the camera stays put, and the run is handed over right after the first
    // 0.4 seconds.
    if (tiles.size() > 1) {
        const float bottom = board_.GetBottomPosition().y;
        auto clickable = std::find_if(tiles.begin(), tiles.end(),
                                      [](const NoteSimple* n) { return n->isClickable; });
        NoteSimple* lowest = clickable != tiles.end() ? *clickable : tiles.front();
        lowest->ResetClickable();
        // Brings that tile's bottom edge to the screen's bottom edge.
        board_.MoveCameraDown((bottom - lowest->BoardY()) * board_.Scale());
        co_await engine::WaitSeconds{0.8f};
    }
    board_.Gameplay().ProcessGameOverEvent();
}

engine::Routine GameOverSequence::Missed(NoteSimple* note) {
    board_.Context().Get<MidiPlayer>().PlayPianoNote(kGameOverPianoNote, -1.0f);
    co_await engine::WaitSeconds{0.4f};
    board_.MoveCameraDown(note->GetDistanceAcceptPass() * board_.Scale());
    co_await engine::WaitSeconds{0.4f};
    // The blink lasts 0.8 seconds (8 steps of 0.1) but only 0.5 are waited for here, so its last
    // 0.3 seconds play on after the game over is handed on.
    blink_.Start(board_.Context().Routines(), Blink(note));
    co_await engine::WaitSeconds{0.5f};
    note->ResetClickable();
    board_.Gameplay().ProcessGameOverEvent();
}

engine::Routine GameOverSequence::Blink(NoteSimple* note) {
    for (int step = 0; step < 8; ++step) {
        note->SpriteNode().SetActive(step % 2 == 0);
        co_await engine::WaitSeconds{0.1f};
    }
    // Step 7 is odd and leaves the sprite hidden, so it is shown again here.
    note->SpriteNode().SetActive(true);
}

}  // namespace vandor::keyfall
