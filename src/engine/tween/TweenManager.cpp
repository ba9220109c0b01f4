/*
 * Runs timed value changes from a queue that the context advances in its late update. The public
 * starters wrap their work in callbacks and hand them to Add; Update then waits out the delay,
 * runs onStart once, feeds eased progress to apply and finishes with onComplete. Killing or
 * finishing a tween only marks it dead, and the end of Update removes the marked ones. Callbacks
 * may therefore add or kill tweens while the queue is being walked.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <memory>

namespace vandor::engine {

TweenManager::TweenManager(GameContext& context) : context_(context) {
    updateId_ = context_.AddLateUpdate([this] { Update(context_.Clock().DeltaTime()); });
}

TweenManager::~TweenManager() {
    // The registered callback holds this, so it must not outlive the manager.
    context_.RemoveUpdate(updateId_);
}

TweenId TweenManager::Add(Tween tween) {
    // Ids count up from 1, so kNoTween is not handed out for a real tween.
    tween.id = nextId_++;
    tweens_.push_back(std::move(tween));
    return tweens_.back().id;
}

TweenId TweenManager::Float(float from, float to, TweenSpec spec, std::function<void(float)> apply,
                            std::function<void()> onComplete) {
    Tween tween;
    tween.spec = spec;
    tween.apply = [from, to, apply = std::move(apply)](float t) {
        if (apply) {
            apply(Lerp(from, to, t));
        }
    };
    tween.onComplete = std::move(onComplete);
    return Add(std::move(tween));
}

TweenId TweenManager::AddForNode(Node& node, TweenSpec spec,
                                 std::function<void(Node&, float)> begin,
                                 std::function<void(Node&, float)> apply,
                                 std::function<void()> onComplete) {
    Tween tween;
    tween.target = node.Ref();
    // Tells a node tween whose node is gone from a Float tween, which never had one; the empty
    // reference alone looks the same in both.
    tween.hasTarget = true;
    tween.spec = spec;
    NodeRef ref = node.Ref();
    // The callbacks hold a reference that is checked at each call, not the node itself, so they do
    // nothing once the node is destroyed.
    tween.onStart = [ref, begin = std::move(begin)] {
        if (Node* target = ref.Get()) {
            begin(*target, 0.0f);
        }
    };
    tween.apply = [ref, apply = std::move(apply)](float t) {
        if (Node* target = ref.Get()) {
            apply(*target, t);
        }
    };
    tween.onComplete = std::move(onComplete);
    return Add(std::move(tween));
}

TweenId TweenManager::MoveLocal(Node& node, Vec3 to, TweenSpec spec,
                                std::function<void()> onComplete) {
    // Shared by both callbacks: the first stores the start value when the delay is over, the
    // second reads it at each step. A plain captured copy would leave the second with its own,
    // never filled value.
    auto from = std::make_shared<Vec3>();
    return AddForNode(
        node, spec, [from](Node& n, float) { *from = n.LocalPosition(); },
        [from, to](Node& n, float t) { n.SetLocalPosition(Lerp(*from, to, t)); },
        std::move(onComplete));
}

TweenId TweenManager::FadeAlpha(Node& node, float to, TweenSpec spec,
                                std::function<void()> onComplete) {
    auto from = std::make_shared<float>();
    return AddForNode(
        node, spec, [from](Node& n, float) { *from = n.Alpha(); },
        [from, to](Node& n, float t) { n.SetAlpha(Lerp(*from, to, t)); }, std::move(onComplete));
}

TweenId TweenManager::FadeSprite(Node& node, float toAlpha, TweenSpec spec,
                                 std::function<void()> onComplete) {
    auto from = std::make_shared<float>();
    return AddForNode(
        node, spec,
        [from](Node& n, float) {
            // A node without a sprite is left alone, but its tween still runs its time and
            // completes.
            if (auto* sprite = n.Sprite()) {
                *from = sprite->color.a;
            }
        },
        [from, toAlpha](Node& n, float t) {
            if (auto* sprite = n.Sprite()) {
                sprite->color.a = Lerp(*from, toAlpha, t);
            }
        },
        std::move(onComplete));
}

TweenId TweenManager::ScaleTo(Node& node, Vec3 to, TweenSpec spec,
                              std::function<void()> onComplete) {
    auto from = std::make_shared<Vec3>();
    return AddForNode(
        node, spec, [from](Node& n, float) { *from = n.LocalScale(); },
        [from, to](Node& n, float t) { n.SetLocalScale(Lerp(*from, to, t)); },
        std::move(onComplete));
}

void TweenManager::Kill(TweenId id, bool complete) {
    for (auto& tween : tweens_) {
        if (tween.id != id || tween.dead) {
            continue;
        }
        // Marked before the callbacks run, so a nested Kill of the same id finds nothing to do.
        tween.dead = true;
        if (complete) {
            // A tween killed during its delay has not read its start value yet, so that step comes
            // before the jump to the end.
            if (!tween.started && tween.onStart) {
                tween.onStart();
            }
            tween.apply(1.0f);
            if (tween.onComplete) {
                auto done = tween.onComplete;
                done();
            }
        }
        // Leaving at once matters: a callback may have added tweens, which invalidates the deque
        // iterators of this loop.
        return;
    }
}

// The node's tweens stop where they are, without running their completions.
void TweenManager::KillTweensOf(const Node& node) {
    for (auto& tween : tweens_) {
        if (tween.hasTarget && tween.target.Get() == &node) {
            tween.dead = true;
        }
    }
}

bool TweenManager::IsActive(TweenId id) const {
    // Dead tweens can stay in the queue until the next sweep, so being found is not enough.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [id](const Tween& t) { return t.id == id && !t.dead; });
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

void TweenManager::Update(float deltaTime) {
    // Completions may add tweens; those start advancing next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = tweens_[i];
        if (tween.dead) {
            continue;
        }
        // The node is gone: the tween ends without its completion.
        if (tween.hasTarget && !tween.target) {
            tween.dead = true;
            continue;
        }
        tween.elapsed += deltaTime;
        if (tween.elapsed < tween.spec.delay) {
            continue;
        }
        if (!tween.started) {
            tween.started = true;
            if (tween.onStart) {
                tween.onStart();
            }
        }
        // Time beyond the delay counts toward the run: with delay 0.5, duration 1 and elapsed 0.6,
        // progress is 0.1.
        const float run = tween.elapsed - tween.spec.delay;
        // A duration of zero or less finishes in one step and avoids the division.
        const float progress =
            tween.spec.duration <= 0.0f ? 1.0f : std::min(run / tween.spec.duration, 1.0f);
        tweens_[i].apply(ApplyEase(tweens_[i].spec.ease, progress));
        if (progress >= 1.0f) {
            // Set before the completion runs, so IsActive is already false inside it.
            tweens_[i].dead = true;
            if (tweens_[i].onComplete) {
                auto done = std::move(tweens_[i].onComplete);
                done();
            }
        }
    }
    // Removal waits until the walk is over, since erasing earlier would shift the indices in use.
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
        tweens_.end());
}

}  // namespace vandor::engine
