#pragma once

#include <string>

#include "engine/core/GameContext.h"

namespace vandor::keyfall {

// What the screens take from the deployment: the app's version text and the store page
// (the address the app's package id follows). The build sets the values; the game holds one
// in its context (GameContext::Get<DeploymentSettings>()), which tests and tools may change.
struct DeploymentSettings {
    DeploymentSettings();
    explicit DeploymentSettings(engine::GameContext& /*context*/) : DeploymentSettings() {}

    std::string appVersion;
    std::string storePageURL;
    std::string packageAppToRating;
};

}  // namespace vandor::keyfall
