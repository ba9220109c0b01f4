#pragma once

// The game data manager's settings: where the version and configuration documents are
// refreshed from, and the packaged font files per script. The game holds one in its context
// (GameContext::Get<GameManagerSettings>()); change it before the manager is first used.

#include <string>

#include "data/game/GameFont.h"

namespace vandor::engine {
class GameContext;
}

namespace vandor::keyfall {

struct GameManagerSettings {
    GameManagerSettings() = default;
    explicit GameManagerSettings(engine::GameContext& /*context*/) {}

    std::string gameVersionURL = "https://data.keyfall.example/version.json";
    std::string configURL = "https://data.keyfall.example/config.json";

    // The fonts the build packages: a Latin family with Vietnamese and Cyrillic letters, and
    // the CJK collection whose faces 0 and 1 are Japanese and Korean.
    GameFontFile defaultFont{"Fonts/DejaVuSans.ttf", 0};
    GameFontFile japaneseFont{"Fonts/NotoSansCJK-Regular.ttc", 0};
    GameFontFile koreanFont{"Fonts/NotoSansCJK-Regular.ttc", 1};
};

}  // namespace vandor::keyfall
