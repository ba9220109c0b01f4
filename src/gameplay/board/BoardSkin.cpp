#include "gameplay/board/BoardSkin.h"

#include "gameplay/board/GameScreenLayout.h"
#include "gameplay/tiles/NoteTouchEffect.h"
#include "gameplay/tiles/TilePool.h"

namespace vandor::keyfall {

void BoardSkin::Wear(const platform::Resources& resources, int id, engine::Node& backdrop,
                     NoteTouchEffectManagement* glow, TilePool* pool, NoteSimple* start) {
    skin_ = LoadSkinResources(resources, id);
    // The skin's picture shows as drawn (a white tint); without one the layout's
    // dark fill stays.
    engine::SpriteVisual& look = *backdrop.Sprite();
    look.image = skin_.background;
    look.color = resources.Exists(skin_.background) ? engine::Color{} : BoardLayout::kBackdropFill;
    if (glow != nullptr) {
        glow->SetGlowImage(skin_.glow);
    }
    if (pool != nullptr) {
        pool->ApplySkin();
    }
    if (start != nullptr) {
        ApplyTileSkin(*start, skin_);
    }
}

}  // namespace vandor::keyfall
