#pragma once

// What the result screen reads of the advertising service's settings: the names the
// share text carries and the unlock check's test switch. The game holds one in its
// context (GameContext::Get<ResultSettings>()); a deployment changes it at start-up.

#include <string>

namespace vandor::engine {
class GameContext;
}

namespace vandor::keyfall {

struct ResultSettings {
    ResultSettings() = default;
    explicit ResultSettings(engine::GameContext& /*context*/) {}

    // The game's display title in the share text.
    std::string gameName = "Keyfall";
    // The app's package id on the store, the link's "id".
    std::string packageAppToRating = "com.vandor.keyfall";
    // Where the app's store page lives; the link is this followed by the package id.
    std::string storePageLink = "https://store.keyfall.example/store/apps/details?id=";
    // Test switch: every result shows every opened song as newly unlocked, and the best
    // score is left as it was.
    bool fakeUnclockSong = false;
};

}  // namespace vandor::keyfall
