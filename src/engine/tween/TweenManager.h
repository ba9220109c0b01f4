#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "engine/core/GameContext.h"
#include "engine/scene/Node.h"
#include "engine/tween/Ease.h"

namespace vandor::engine {

using TweenId = std::uint64_t;
inline constexpr TweenId kNoTween = 0;

struct TweenSpec {
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
};

// Value tweens advanced once per frame by the frame time. Tweens of a node stop
// by themselves when the node is destroyed.
class TweenManager : public Singleton<TweenManager> {
  public:
    explicit TweenManager(GameContext& context);
    ~TweenManager();

    // Calls apply with eased values from `from` to `to`; onComplete after the last.
    TweenId Float(float from, float to, TweenSpec spec, std::function<void(float)> apply,
                  std::function<void()> onComplete = {});
    // Node tweens start from the node's value when the tween begins (after its delay).
    TweenId MoveLocal(Node& node, Vec3 to, TweenSpec spec, std::function<void()> onComplete = {});
    TweenId FadeAlpha(Node& node, float to, TweenSpec spec, std::function<void()> onComplete = {});
    TweenId FadeSprite(Node& node, float toAlpha, TweenSpec spec,
                       std::function<void()> onComplete = {});
    TweenId ScaleTo(Node& node, Vec3 to, TweenSpec spec, std::function<void()> onComplete = {});

    // Stops a tween; with complete, jumps to its end value and runs its completion.
    void Kill(TweenId id, bool complete = false);
    void KillTweensOf(const Node& node);
    bool IsActive(TweenId id) const;
    std::size_t ActiveCount() const;

    void Update(float deltaTime);

  private:
    struct Tween {
        TweenId id = kNoTween;
        NodeRef target;
        bool hasTarget = false;
        TweenSpec spec;
        float elapsed = 0.0f;
        bool started = false;
        std::function<void()> onStart;
        std::function<void(float)> apply;  // eased progress 0..1
        std::function<void()> onComplete;
        bool dead = false;
    };

    TweenId Add(Tween tween);
    TweenId AddForNode(Node& node, TweenSpec spec, std::function<void(Node&, float)> begin,
                       std::function<void(Node&, float)> apply, std::function<void()> onComplete);

    GameContext& context_;
    UpdateId updateId_;
    std::deque<Tween> tweens_;  // deque: callbacks may add tweens while one runs
    TweenId nextId_ = 1;
};

}  // namespace vandor::engine
