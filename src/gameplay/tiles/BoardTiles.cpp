/*
 * Keeps the list of tiles on the board and turns it into the indices the touch judge works with.
 * Create takes a note from the pool, sets it up and appends it to active_. Spans, IndexOf and At
 * all count positions in that list, so an index holds only until the next Create, Recycle or
 * Clear. Song tiles are borrowed through raw pointers, while bonus tiles are owned here and live
 * until Clear.
 */
#include "gameplay/tiles/BoardTiles.h"

#include <algorithm>

#include "gameplay/tiles/NoteStart.h"

namespace vandor::keyfall {

namespace {
constexpr int kExpectedTiles = 200;
constexpr int kExpectedBonuses = 8;
constexpr int kExpectedRecycled = 12;
}  // namespace

BoardTiles::BoardTiles(InGameUIController& controller, engine::Node& poolRoot,
                       const SkinResources& skin)
    : controller_(controller), poolRoot_(poolRoot), pool_(controller, poolRoot, skin) {
    active_.reserve(kExpectedTiles);
    bonuses_.reserve(kExpectedBonuses);
    scratch_.reserve(kExpectedRecycled);
}

// Bonuses bypass the pool, so poolRoot is set by hand. Each sits behind a unique_ptr, which keeps
// the returned reference valid when bonuses_ grows; Clear ends it.
NoteBonus& BoardTiles::CreateBonus(BonusType bonusType) {
    auto bonus = std::make_unique<NoteBonus>(controller_, "bonus");
    bonus->isLongNote = false;
    bonus->bonusType = bonusType;
    bonus->poolRoot = &poolRoot_;
    bonuses_.push_back(std::move(bonus));
    return *bonuses_.back();
}

NoteSimple& BoardTiles::Create(const TileData& data, engine::Vec3 spawnPos, int tileIndex,
                               int column, int height, bool withBonusTile, BonusType bonusType) {
    NoteSimple* note = nullptr;
    if (data.type == TileType::LongNote) {
        NoteMulti& multi = pool_.PopMulti("multi_buffer");
        multi.Setup(data, spawnPos, tileIndex, column, height);
        note = &multi;
    } else {
        NoteSimple& simple = pool_.PopSimple("simple_buffer");
        simple.Setup(data, spawnPos, tileIndex, column, height);
        note = &simple;
    }
    // A note the pool hands out again may still be listed; erasing it first keeps one entry per
    // note and moves it to the end.
    std::erase(active_, note);
    active_.push_back(note);
    if (withBonusTile) {
        NoteBonus& bonus = CreateBonus(bonusType);
        // Two columns to the left if that exists, otherwise to the right: column 3 gives 1, column
        // 1 gives 3.
        const int bonusColumn = column - 2 >= 0 ? column - 2 : column + 2;
        bonus.NoteSimple::Setup(data, spawnPos, tileIndex, bonusColumn, height);
    }
    return *note;
}

void BoardTiles::Clear() {
    for (NoteSimple* note : active_) {
        pool_.Push(*note);
    }
    active_.clear();
    bonuses_.clear();
}

void BoardTiles::Recycle(float bottom, const std::function<void(NoteSimple&)>& onRecycled) {
    scratch_.clear();
    for (NoteSimple* note : active_) {
        if (!note->isFinish) {
            continue;
        }
        if (!(bottom > note->GetTopHeightForReset())) {
            // The list runs from the lowest tile up, so the first finished tile still in range
            // ends the scan. Unfinished tiles are stepped over and stay listed.
            break;
        }
        scratch_.push_back(note);
    }
    // Removal waits for this second loop because erasing from active_ would upset the scan above.
    // The callback sees a note that is already unlisted, and it must not call Recycle, which would
    // clear scratch_ during this loop.
    for (NoteSimple* note : scratch_) {
        std::erase(active_, note);
        onRecycled(*note);
    }
}

std::vector<TileSpan> BoardTiles::Spans() const {
    std::vector<TileSpan> spans;
    spans.reserve(active_.size());
    for (const NoteSimple* note : active_) {
        spans.push_back({.x = note->BoardX(),
                         .y = note->BoardY(),
                         .height = static_cast<float>(note->height),
                         .acceptPass = note->GetDistanceAcceptPass(),
                         .dual = note->HasData() && note->Data().subType == TileType::Dual,
                         .clickable = note->isClickable,
                         .finished = note->isFinish});
    }
    return spans;
}

std::optional<std::size_t> BoardTiles::IndexOf(const NoteSimple& note) const {
    const auto it = std::find(active_.begin(), active_.end(), &note);
    if (it == active_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - active_.begin());
}

std::vector<std::size_t> BoardTiles::At(const engine::HitTester& hits, engine::Vec3 world) const {
    std::vector<std::size_t> under;
    for (engine::Node* hit : hits.HitAll(world, NoteSimple::kHitLayer)) {
        const auto* note = dynamic_cast<const NoteSimple*>(hit);
        // Bonus and start tiles share the hit layer but have no index among the song tiles.
        if (note == nullptr || note->isBonus || dynamic_cast<const NoteStart*>(note) != nullptr) {
            continue;
        }
        if (const auto index = IndexOf(*note)) {
            under.push_back(*index);
        }
    }
    return under;
}

}  // namespace vandor::keyfall
