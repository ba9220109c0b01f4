#pragma once

#include <unordered_map>

#include "gameplay/tiles/TouchCover.h"
#include "platform/Input.h"

namespace vandor::keyfall {

class NoteMulti;
class NoteSimple;

// The fingers on the board: the last record of each and the long tile each holds.
class FingerTracker {
  public:
    // The finger's record, brought up to date with this frame's touch.
    TouchCover& Update(const platform::Touch& touch);
    // Listen mode presses tiles with finger 0's record; it exists from the first frame on.
    void KeepListenFinger() { covers_.try_emplace(0, TouchCover(0)); }
    const TouchCover* Find(int finger) const;
    void Forget(int finger) { covers_.erase(finger); }

    void Hold(int finger, NoteMulti& note) { held_[finger] = &note; }
    NoteMulti* HeldBy(int finger) const;
    // Ends the hold of the finger's long tile, if it has one.
    bool Release(int finger);
    // Ends every hold on this tile object.
    void ReleaseAllOn(const NoteSimple& note);
    // A new run: every hold ends (with its glow), every record goes.
    void Reset();
    // The board goes away: records and holds are dropped without a word to the tiles.
    void Clear();

    const std::unordered_map<int, TouchCover>& Covers() const { return covers_; }
    const std::unordered_map<int, NoteMulti*>& Held() const { return held_; }

  private:
    std::unordered_map<int, TouchCover> covers_;
    std::unordered_map<int, NoteMulti*> held_;
};

}  // namespace vandor::keyfall
