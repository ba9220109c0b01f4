/*
 * Makes tap and long tiles, lends them from the front of two queues and takes them back at the
 * end. The owned lists keep each tile alive for the pool's lifetime, while the queues hold plain
 * pointers to the tiles not on loan. An empty queue is refilled with one new tile on demand.
 */
#include "gameplay/tiles/TilePool.h"

#include "gameplay/tiles/NoteStart.h"

namespace vandor::keyfall {

void ApplyTileSkin(NoteSimple& note, const SkinResources& skin) {
    // The derived kinds are tested first; a tile matching neither gets the normal picture and
    // offset.
    if (auto* multi = dynamic_cast<NoteMulti*>(&note)) {
        multi->SetImages(skin.longNote, skin.longNote43);
        multi->colliderOffset = skin.longColliderOffset;
    } else if (dynamic_cast<NoteStart*>(&note) != nullptr) {
        note.SetImage(skin.startTile);
        note.colliderOffset = skin.normalColliderOffset;
    } else {
        note.SetImage(skin.normalNote);
        note.colliderOffset = skin.normalColliderOffset;
    }
    note.Box().SetOffset(note.colliderOffset);
}

NoteSimple& TilePool::MakeSimple(const std::string& name) {
    auto simple = std::make_unique<NoteSimple>(controller_, name);
    simple->isLongNote = false;
    ApplyTileSkin(*simple, skin_);
    simple->SetupInPool(poolRoot_);
    // The plain pointer is taken before the move, which leaves the local owner null.
    simple_.push_back(simple.get());
    ownedSimple_.push_back(std::move(simple));
    return *ownedSimple_.back();
}

NoteMulti& TilePool::MakeMulti(const std::string& name) {
    auto multi = std::make_unique<NoteMulti>(controller_, name);
    ApplyTileSkin(*multi, skin_);
    multi->SetupInPool(poolRoot_);
    multi_.push_back(multi.get());
    ownedMulti_.push_back(std::move(multi));
    return *ownedMulti_.back();
}

void TilePool::Fill(int count) {
    for (int i = 0; i < count; ++i) {
        MakeSimple("simple_" + std::to_string(i));
        MakeMulti("multi_" + std::to_string(i));
    }
}

NoteSimple& TilePool::PopSimple(const std::string& name) {
    if (simple_.empty()) {
        // The new tile queues itself, so front() is valid below. The name serves only this case; a
        // reused tile is not renamed here.
        MakeSimple(name);
    }
    NoteSimple* note = simple_.front();
    simple_.pop_front();
    return *note;
}

NoteMulti& TilePool::PopMulti(const std::string& name) {
    if (multi_.empty()) {
        MakeMulti(name);
    }
    NoteMulti* note = multi_.front();
    multi_.pop_front();
    return *note;
}

void TilePool::Push(NoteSimple& note) {
    note.Reset();
    // The cast is unchecked, so this flag must be true only for NoteMulti objects.
    if (note.isLongNote) {
        multi_.push_back(static_cast<NoteMulti*>(&note));
    } else {
        simple_.push_back(&note);
    }
}

void TilePool::ApplySkin() {
    // Walking the owned lists rather than the queues also reaches tiles on loan.
    for (auto& simple : ownedSimple_) {
        ApplyTileSkin(*simple, skin_);
    }
    for (auto& multi : ownedMulti_) {
        ApplyTileSkin(*multi, skin_);
    }
}

}  // namespace vandor::keyfall
