#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/board/SkinResources.h"
#include "gameplay/tiles/NoteMulti.h"
#include "gameplay/tiles/NoteSimple.h"

namespace vandor::keyfall {

class InGameUIController;

// The tap and long tile objects of a board: made once, lent to the board and
// given back, each wearing the current skin.
class TilePool {
  public:
    // `skin` is read whenever a tile is dressed; it outlives the pool.
    TilePool(InGameUIController& controller, engine::Node& poolRoot, const SkinResources& skin)
        : controller_(controller), poolRoot_(poolRoot), skin_(skin) {}
    TilePool(const TilePool&) = delete;
    TilePool& operator=(const TilePool&) = delete;

    // Makes `count` tiles of each kind ready to lend.
    void Fill(int count);
    NoteSimple& PopSimple(const std::string& name);
    NoteMulti& PopMulti(const std::string& name);
    void Push(NoteSimple& note);
    // Every tile object dresses in the skin again.
    void ApplySkin();

    std::size_t SimpleCount() const { return simple_.size(); }
    std::size_t MultiCount() const { return multi_.size(); }

  private:
    NoteSimple& MakeSimple(const std::string& name);
    NoteMulti& MakeMulti(const std::string& name);

    InGameUIController& controller_;
    engine::Node& poolRoot_;
    const SkinResources& skin_;
    std::vector<std::unique_ptr<NoteSimple>> ownedSimple_;
    std::vector<std::unique_ptr<NoteMulti>> ownedMulti_;
    std::deque<NoteSimple*> simple_;
    std::deque<NoteMulti*> multi_;
};

// Dresses one tile object (tap, long or start tile) in a skin.
void ApplyTileSkin(NoteSimple& note, const SkinResources& skin);

}  // namespace vandor::keyfall
