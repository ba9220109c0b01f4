#pragma once

#include <string>

#include "engine/core/GameContext.h"

namespace vandor::keyfall {

// The game's page in the app store, opened with the device's address opener.
class StorePage {
  public:
    StorePage() = delete;

    // The configured address followed by the app's package id.
    static std::string Link(engine::GameContext& context);
    // Returns the link it opened.
    static std::string Open(engine::GameContext& context);
};

}  // namespace vandor::keyfall
