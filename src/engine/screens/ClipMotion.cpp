/*
 * Builds poses that set a node's alpha or scale, and plays one such clip at a time through the
 * tween manager. PlayShow and PlayHide share Play and its single tween id, and return the seconds
 * the caller has to wait.
 */
#include "engine/screens/ClipMotion.h"

namespace vandor::engine {

MotionClip MotionClip::Fade(Node& node, float from, float to, float length, Ease ease) {
    // The pose may outlive the node, so it holds a NodeRef and does nothing once the node is gone.
    NodeRef ref = node.Ref();
    return {length, ease, [ref, from, to](float t) {
                if (Node* target = ref.Get()) {
                    target->SetAlpha(Lerp(from, to, t));
                }
            }};
}

MotionClip MotionClip::Scale(Node& node, float from, float to, float length, Ease ease) {
    NodeRef ref = node.Ref();
    return {length, ease, [ref, from, to](float t) {
                if (Node* target = ref.Get()) {
                    const float s = Lerp(from, to, t);
                    target->SetLocalScale({s, s, 1.0f});
                }
            }};
}

ClipMotion::ClipMotion(TweenManager& tweens, std::optional<MotionClip> show,
                       std::optional<MotionClip> hide, ShowWait showWait)
    : tweens_(tweens), show_(std::move(show)), hide_(std::move(hide)), showWait_(showWait) {}

float ClipMotion::PlayShow() {
    const float length = Play(show_);
    // With ShowWait::None a 0.3 s clip still plays in full but reports 0, so the screen stack
    // holds back no input for it.
    return showWait_ == ShowWait::ClipLength ? length : 0.0f;
}

float ClipMotion::PlayHide() {
    return Play(hide_);
}

float ClipMotion::Play(const std::optional<MotionClip>& clip) {
    tweens_.Kill(playing_);
    // Reset here because the early return below would otherwise leave the id of a killed tween.
    playing_ = kNoTween;
    if (!clip || !clip->pose) {
        return 0.0f;
    }
    // Posed at once, so the first frame drawn already shows the clip's start.
    clip->pose(0.0f);
    playing_ = tweens_.Float(
        0.0f, 1.0f, {.duration = clip->length, .delay = 0.0f, .ease = clip->ease}, clip->pose);
    return clip->length;
}

}  // namespace vandor::engine
