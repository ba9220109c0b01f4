#pragma once

#include <optional>
#include <utility>

#include "engine/screens/ClipMotion.h"

namespace vandor::keyfall {

// A screen's entering and leaving animation: the stack waits for each clip.
class TransactionAnimationScene : public engine::ClipMotion {
  public:
    TransactionAnimationScene(engine::TweenManager& tweens, std::optional<engine::MotionClip> show,
                              std::optional<engine::MotionClip> hide)
        : ClipMotion(tweens, std::move(show), std::move(hide), ShowWait::ClipLength) {}
};

}  // namespace vandor::keyfall
