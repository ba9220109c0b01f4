/*
 * Builds the resource names of one skin from its number and reads the hit-area offsets from its
 * two tile templates. LoadSkinResources fills a SkinResources value whose offsets start at their
 * defaults and passes each default to ReadColliderOffset as the fallback. Optional images are
 * checked for existence, while the others are named without a check. A bad template therefore
 * costs a warning and never stops the skin from loading.
 */
#include "gameplay/board/SkinResources.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace vandor::keyfall {

namespace {

engine::Vec2 ReadColliderOffset(const platform::Resources& resources, const std::string& name,
                                engine::Vec2 fallback) {
    // A skin without a template is normal, so this case gives no warning; neither does a template
    // without the key.
    if (!resources.Exists(name)) {
        return fallback;
    }
    const auto text = resources.LoadText(name);
    if (!text) {
        engine::Log::Warning("Tile template {} could not be read; using the default hit area",
                             name);
        return fallback;
    }
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Warning("Tile template {} is not a JSON object; using the default hit area",
                             name);
        return fallback;
    }
    const auto found = json.find("colliderOffset");
    if (found == json.end()) {
        return fallback;
    }
    // The size is tested before the elements are read, so indexes 0 and 1 exist by then.
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number() ||
        !(*found)[1].is_number()) {
        engine::Log::Warning(
            "Tile template {} has a colliderOffset that is not [x, y]; using the default", name);
        return fallback;
    }
    return {(*found)[0].get<float>(), (*found)[1].get<float>()};
}

}  // namespace

SkinResources LoadSkinResources(const platform::Resources& resources, int skin) {
    SkinResources loaded;
    loaded.skin = skin;
    // Skin 3 gives "InGame/Skin3/".
    const std::string folder = "InGame/Skin" + std::to_string(skin) + "/";
    loaded.background = folder + "ingame_bg";
    loaded.startTile = folder + "tile_start";
    loaded.normalNote = folder + "NormalNote";
    loaded.longNote = folder + "LongNote";
    loaded.longNote43 =
        resources.Exists(folder + "LongNote43") ? folder + "LongNote43" : loaded.longNote;
    loaded.glow = resources.Exists(folder + "glow") ? folder + "glow" : std::string{};
    loaded.normalColliderOffset =
        ReadColliderOffset(resources, loaded.normalNote, loaded.normalColliderOffset);
    loaded.longColliderOffset =
        ReadColliderOffset(resources, loaded.longNote, loaded.longColliderOffset);
    return loaded;
}

}  // namespace vandor::keyfall
