#pragma once

#include <string>

#include "engine/math/Vec.h"
#include "platform/Resources.h"

namespace vandor::keyfall {

// The board images of one skin and the hit-area offsets its tile templates
// declare. Images are resource names the renderer resolves.
struct SkinResources {
    int skin = 0;
    std::string background;  // "InGame/Skin{n}/ingame_bg"
    std::string startTile;   // "InGame/Skin{n}/tile_start"
    std::string normalNote;  // "InGame/Skin{n}/NormalNote"
    std::string longNote;    // "InGame/Skin{n}/LongNote"
    // The long tile's background on screens wider than 3:4; the normal one when
    // the skin has none.
    std::string longNote43;
    // The finger glow, "InGame/Skin{n}/glow"; empty when the skin has none.
    std::string glow;
    // Centre of the hit area in a tile's own units.
    engine::Vec2 normalColliderOffset{136.0f, 240.0f};
    engine::Vec2 longColliderOffset{136.0f, 350.0f};
};

// Names the skin's resources and reads "colliderOffset" ([x, y]) from the two
// tile templates when they carry it. A missing or unreadable template keeps
// the default offset, with a warning for one that cannot be read.
SkinResources LoadSkinResources(const platform::Resources& resources, int skin);

}  // namespace vandor::keyfall
