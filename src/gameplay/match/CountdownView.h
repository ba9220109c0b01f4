#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameContext.h"
#include "engine/core/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The continue popup's countdown: the seconds left as a number and a ring that
// fills up while they run out.
class CountdownView : public engine::Widget {
  public:
    CountdownView(engine::GameContext& context, std::string name);
    ~CountdownView() override;
    CountdownView(const CountdownView&) = delete;
    CountdownView& operator=(const CountdownView&) = delete;

    // Counts `duration` seconds down in steps of `timePerStep`; once the ring is
    // full and the last step shown, `onComplete`. A running countdown stops first.
    void DoCountdown(float duration, float timePerStep, std::function<void()> onComplete);
    // Stops a running countdown; its onComplete is not called.
    void StopCountdown();

    bool IsCounting() const { return steps_.IsRunning() || ringTween_ != engine::kNoTween; }
    float CurrentCountdown() const { return currentCountdown_; }
    const engine::Label& Label() const { return lbCountdown_; }
    // The ring's fill, 0 to 1.
    float RingFill() const { return spriteCountdown_.Value(); }

  private:
    engine::Routine Steps(int count, float timePerStep);
    void ShowCurrent();
    void FinishIfDone();

    engine::GameContext& context_;
    // The seconds left in a disc, the time gone as a bar filling under it.
    engine::Image disc_;
    engine::Slider spriteCountdown_;
    engine::Label lbCountdown_;
    float currentCountdown_ = 0.0f;
    engine::TweenId ringTween_ = engine::kNoTween;
    engine::ScopedRoutine steps_;
    bool ringDone_ = false;
    bool stepsDone_ = false;
    std::function<void()> onComplete_;
};

}  // namespace vandor::keyfall
