#pragma once

#include <optional>
#include <utility>

#include "engine/screens/ClipMotion.h"

namespace vandor::keyfall {

// A popup's appearing and leaving animation. The popup can be used while it
// appears (its show reports no wait); its close waits for the hide clip.
class PopupMotion : public engine::ClipMotion {
  public:
    PopupMotion(engine::TweenManager& tweens, std::optional<engine::MotionClip> show,
                std::optional<engine::MotionClip> hide)
        : ClipMotion(tweens, std::move(show), std::move(hide), ShowWait::None) {}
};

}  // namespace vandor::keyfall
