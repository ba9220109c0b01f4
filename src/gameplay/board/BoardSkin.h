#pragma once

#include "engine/scene/Node.h"
#include "gameplay/board/SkinResources.h"

namespace vandor::keyfall {

class NoteSimple;
class NoteTouchEffectManagement;
class TilePool;

// The skin the board wears: its picture behind the tiles, the finger glow, the
// tile objects of the pool and the start tile.
class BoardSkin {
  public:
    const SkinResources& Resources() const { return skin_; }

    // Loads skin `id` and dresses in it whichever of the parts exist yet.
    void Wear(const platform::Resources& resources, int id, engine::Node& backdrop,
              NoteTouchEffectManagement* glow, TilePool* pool, NoteSimple* start);

  private:
    SkinResources skin_;
};

}  // namespace vandor::keyfall
