#pragma once

#include <functional>
#include <optional>

#include "engine/scene/Node.h"
#include "engine/screens/SceneMotion.h"
#include "engine/tween/TweenManager.h"

namespace vandor::engine {

// One animation of a scene: a length and a pose for every eased progress 0..1.
struct MotionClip {
    float length = 0.0f;
    Ease ease = Ease::OutQuad;
    std::function<void(float)> pose;

    // The node's group alpha, or its uniform scale, from one value to another.
    static MotionClip Fade(Node& node, float from, float to, float length,
                           Ease ease = Ease::OutQuad);
    static MotionClip Scale(Node& node, float from, float to, float length,
                            Ease ease = Ease::OutQuad);
};

// A motion made of an optional show clip and an optional hide clip, played by
// the tweens. Playing one stops the other. A missing clip lasts 0 s; a popup
// that may be used while it appears reports 0 for its show clip too.
class ClipMotion : public SceneMotion {
  public:
    enum class ShowWait { ClipLength, None };

    ClipMotion(TweenManager& tweens, std::optional<MotionClip> show, std::optional<MotionClip> hide,
               ShowWait showWait = ShowWait::ClipLength);

    float PlayShow() override;
    float PlayHide() override;

  private:
    float Play(const std::optional<MotionClip>& clip);

    TweenManager& tweens_;
    std::optional<MotionClip> show_;
    std::optional<MotionClip> hide_;
    ShowWait showWait_;
    TweenId playing_ = kNoTween;
};

}  // namespace vandor::engine
