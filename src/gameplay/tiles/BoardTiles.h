#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/HitTester.h"
#include "gameplay/rules/TouchJudge.h"
#include "gameplay/tiles/NoteBonus.h"
#include "gameplay/tiles/TilePool.h"
#include "records/Enums.h"

namespace vandor::keyfall {

// The tiles on the board, lowest first, with the diamonds beside them; the
// objects come from the pool and go back to it once played and passed.
class BoardTiles {
  public:
    BoardTiles(InGameUIController& controller, engine::Node& poolRoot, const SkinResources& skin);

    // A tile of the song at `spawnPos`, with a diamond two columns away when asked.
    NoteSimple& Create(const TileData& data, engine::Vec3 spawnPos, int tileIndex, int column,
                       int height, bool withBonusTile, BonusType bonusType);
    NoteBonus& CreateBonus(BonusType bonusType);
    // Every tile goes back to the pool and the diamonds go.
    void Clear();
    // Played tiles whose top edge is more than 400 units below the screen's bottom
    // edge (`bottom`) go back to the pool, oldest first; `onRecycled` runs for each.
    void Recycle(float bottom, const std::function<void(NoteSimple&)>& onRecycled);

    // The tiles as the judge sees them, in the same order.
    std::vector<TileSpan> Spans() const;
    std::optional<std::size_t> IndexOf(const NoteSimple& note) const;
    // The song tiles whose hit areas hold `world`, as indices, in hit order.
    std::vector<std::size_t> At(const engine::HitTester& hits, engine::Vec3 world) const;

    const std::vector<NoteSimple*>& Active() const { return active_; }
    const std::vector<std::unique_ptr<NoteBonus>>& Bonuses() const { return bonuses_; }
    TilePool& Pool() { return pool_; }
    const TilePool& Pool() const { return pool_; }

  private:
    InGameUIController& controller_;
    engine::Node& poolRoot_;
    TilePool pool_;
    std::vector<NoteSimple*> active_;
    std::vector<std::unique_ptr<NoteBonus>> bonuses_;
    std::vector<NoteSimple*> scratch_;
};

}  // namespace vandor::keyfall
