/*
 * Keeps two maps keyed by finger id: the latest touch record and the long tile the finger holds.
 * The two are independent, so ending a hold leaves the record in place. Held tiles are raw
 * pointers that this class does not own, so a hold has to end before its tile is destroyed or
 * reused.
 */
#include "gameplay/board/FingerTracker.h"

#include "gameplay/tiles/NoteMulti.h"

namespace vandor::keyfall {

TouchCover& FingerTracker::Update(const platform::Touch& touch) {
    auto [entry, created] = covers_.try_emplace(touch.fingerId, TouchCover(touch.fingerId));
    entry->second.position = {touch.x, touch.y, 0.0f};
    entry->second.phase = touch.phase;
    return entry->second;
}

const TouchCover* FingerTracker::Find(int finger) const {
    const auto it = covers_.find(finger);
    return it != covers_.end() ? &it->second : nullptr;
}

NoteMulti* FingerTracker::HeldBy(int finger) const {
    const auto it = held_.find(finger);
    return it != held_.end() ? it->second : nullptr;
}

bool FingerTracker::Release(int finger) {
    auto held = held_.find(finger);
    if (held == held_.end()) {
        return false;
    }
    NoteMulti* note = held->second;
    // The entry goes first, so the tile is told only once the finger no longer counts as its
    // holder.
    held_.erase(held);
    note->OnKeepTouchEnd();
    return true;
}

void FingerTracker::ReleaseAllOn(const NoteSimple& note) {
    NoteMulti* released = nullptr;
    // Several fingers may hold one tile: all their entries go, then the tile is told once.
    std::erase_if(held_, [&](const auto& entry) {
        if (entry.second != &note) {
            return false;
        }
        released = entry.second;
        return true;
    });
    if (released != nullptr) {
        released->OnKeepTouchEnd();
    }
}

void FingerTracker::Reset() {
    covers_.clear();
    // Fingers whose release was never seen still hold a glow; it goes back with the others.
    for (auto& [finger, note] : held_) {
        note->OnKeepTouchEnd();
    }
    held_.clear();
}

void FingerTracker::Clear() {
    covers_.clear();
    held_.clear();
}

}  // namespace vandor::keyfall
