/*
 * Draws the red marker tile and stretches its sprite to a row's height through a whole-number
 * percentage of the standard tile height.
 */
#include "gameplay/tiles/NoteDie.h"

#include "gameplay/rules/TileLayout.h"

namespace vandor::keyfall {

NoteDie::NoteDie() : engine::Node("NoteDie"), sprite_("sprite") {
    sprite_.SetParent(this);
    engine::SpriteVisual look;
    look.color = engine::Color::Rgb(0xe53935);
    look.size = {static_cast<float>(tile_layout::kTileWidth),
                 static_cast<float>(tile_layout::kTileHeight)};
    sprite_.AddSprite(look);
}

void NoteDie::Setup(int rowHeight) {
    // The cast drops the fraction: a row one third of a tile high gives 33, so the sprite can end
    // just short of the row.
    verticalScaleFactor_ = static_cast<int>(static_cast<float>(rowHeight) /
                                            static_cast<float>(tile_layout::kTileHeight) * 100.0f);
    sprite_.Sprite()->size.y = static_cast<float>(tile_layout::kTileHeight) *
                               static_cast<float>(verticalScaleFactor_) / 100.0f;
}

}  // namespace vandor::keyfall
