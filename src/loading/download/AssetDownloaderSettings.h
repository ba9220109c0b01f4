#pragma once

// The download cache's settings. The game holds one in its context
// (GameContext::Get<AssetDownloaderSettings>()); change it before the first download.

#include <string>

namespace vandor::engine {
class GameContext;
}

namespace vandor::keyfall {

struct AssetDownloaderSettings {
    AssetDownloaderSettings() = default;
    explicit AssetDownloaderSettings(engine::GameContext& /*context*/) {}

    // Protects the stored index. Changing it makes the index on a device unreadable (it then
    // starts empty and songs are fetched again).
    std::string indexPassword = "kf7dlx3";
};

}  // namespace vandor::keyfall
