#pragma once

// The configuration shipped with the game, as every run starts from it.

#include "data/GameConfigModel.h"
#include "platform/Resources.h"

namespace vandor::keyfall {

// The packaged "config" document. Missing or unreadable, it gives the built-in defaults and a
// warning in the log: a damaged package still plays.
GameConfigModel LoadPackagedConfig(const platform::Resources& resources);

}  // namespace vandor::keyfall
