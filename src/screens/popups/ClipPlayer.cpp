/*
 * Plays named callbacks on request and remembers the last name, which is set before the callback
 * runs and left unchanged by an unknown name.
 */
#include "screens/popups/ClipPlayer.h"

#include "engine/core/Log.h"

namespace vandor::keyfall {

void ClipPlayer::Play(std::string_view name) {
    const auto it = clips_.find(name);
    if (it == clips_.end()) {
        engine::Log::Warning("No animation clip {}", name);
        return;
    }
    last_ = std::string(name);
    it->second();
}

void ClipPlayer::PlayDefault() {
    last_ = "default";
    if (default_) {
        default_();
    }
}

}  // namespace vandor::keyfall
