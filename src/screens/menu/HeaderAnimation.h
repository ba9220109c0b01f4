#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

// One clip of the menu's header played on one widget, by the clip's name: a burst grows
// the widget while it fades out and hides it at the end; a pulse swells it once and brings
// it back to its size.
class HeaderAnimation {
  public:
    enum class Shape { Burst, Pulse };
    struct Clip {
        std::string name;
        Shape shape = Shape::Pulse;
        float duration = 0.5f;
        // The scale at the burst's end, or at the pulse's height.
        float peakScale = 1.25f;
    };

    HeaderAnimation(engine::TweenManager& tweens, engine::Node& target, Clip clip);
    ~HeaderAnimation();
    HeaderAnimation(const HeaderAnimation&) = delete;
    HeaderAnimation& operator=(const HeaderAnimation&) = delete;

    const std::string& ClipName() const { return clip_.name; }
    // Plays the clip from its start, restarting it if it plays. A name the animation does
    // not have is logged and plays nothing.
    void Play(std::string_view clip);
    bool IsPlaying(std::string_view clip) const;
    // Back at rest at once.
    void Stop();

  private:
    void Apply(float progress);
    void Rest();

    engine::TweenManager& tweens_;
    engine::Node& target_;
    Clip clip_;
    engine::TweenId tween_ = engine::kNoTween;
};

}  // namespace vandor::keyfall
