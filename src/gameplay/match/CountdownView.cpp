/*
 * Runs two timers side by side: a tween that fills the bar smoothly and a routine that lowers the
 * number step by step. Each sets its own flag when it ends, and whichever ends last fires the
 * callback. The callback is dropped before it is called or when the countdown stops, so one
 * DoCountdown completes at most once.
 */
#include "gameplay/match/CountdownView.h"

#include <fmt/format.h>
#include <cmath>
#include <utility>

namespace vandor::keyfall {

namespace {

constexpr float kSize = 220.0f;
constexpr float kBarHeight = 18.0f;
constexpr float kBarGap = 14.0f;

engine::SpriteVisual Rounded(unsigned colour, float radius) {
    engine::SpriteVisual sprite;
    sprite.color = engine::Color::Rgb(colour);
    sprite.cornerRadius = radius;
    return sprite;
}

engine::TextVisual Digits() {
    engine::TextVisual text;
    text.fontSize = 96.0f;
    text.bold = true;
    return text;
}

}  // namespace

CountdownView::CountdownView(engine::GameContext& context, std::string name)
    : Widget(std::move(name)),
      context_(context),
      disc_("CountdownDisc", Rounded(0x3A3A4A, kSize / 2.0f)),
      spriteCountdown_("CountdownRing", Rounded(0x3A3A4A, kBarHeight / 2.0f),
                       Rounded(0xF6C945, kBarHeight / 2.0f)),
      lbCountdown_("CountdownLabel", Digits()) {
    // A fill grows from the left: drawn across a disc it showed as a stray bar.
    SetSize({kSize, kSize});
    disc_.SetSize({kSize, kSize});
    disc_.SetParent(this);
    spriteCountdown_.SetSize({kSize, kBarHeight});
    // The bar's lower edge is at -14 - 18 = -32, outside the view's own 220 square, so a parent
    // must leave room below it.
    spriteCountdown_.SetLocalPosition({0.0f, -kBarGap - kBarHeight, 0.0f});
    spriteCountdown_.SetParent(this);
    lbCountdown_.SetSize({kSize, kSize});
    lbCountdown_.SetParent(this);
}

CountdownView::~CountdownView() {
    // The tween and the routine both hold `this`, so neither may outlive the view.
    StopCountdown();
}

void CountdownView::DoCountdown(float duration, float timePerStep,
                                std::function<void()> onComplete) {
    StopCountdown();
    currentCountdown_ = duration;
    SetActive(true);
    ShowCurrent();
    spriteCountdown_.SetValue(0.0f);
    // Both flags are cleared before either timer starts, or an end left from the last countdown
    // would count for this one.
    ringDone_ = false;
    stepsDone_ = false;
    onComplete_ = std::move(onComplete);
    ringTween_ = context_.Get<engine::TweenManager>().Float(
        0.0f, 1.0f, {duration}, [this](float fill) { spriteCountdown_.SetValue(fill); },
        [this] {
            // Cleared before FinishIfDone: the callback may start a new countdown, whose tween id
            // would otherwise be wiped.
            ringTween_ = engine::kNoTween;
            ringDone_ = true;
            FinishIfDone();
        });
    // 8 seconds in steps of 1 give 8 steps. A step of zero or less gives none, which avoids the
    // division; the number then stays at the start and the bar alone sets the end.
    const int count = timePerStep > 0.0f ? static_cast<int>(std::ceil(duration / timePerStep)) : 0;
    steps_.Start(context_.Routines(), Steps(count, timePerStep));
}

void CountdownView::StopCountdown() {
    onComplete_ = nullptr;
    if (ringTween_ != engine::kNoTween) {
        // Looked up softly, since this also runs from the destructor, when there may be no tween
        // manager to ask.
        if (auto* tweens = context_.Find<engine::TweenManager>()) {
            tweens->Kill(ringTween_);
        }
        ringTween_ = engine::kNoTween;
    }
    steps_.Stop();
}

engine::Routine CountdownView::Steps(int count, float timePerStep) {
    for (int step = 0; step < count; ++step) {
        // The wait comes before the subtraction, so the first number stays for a whole step: 8 for
        // a second, then 7, and 0 after the eighth wait.
        co_await engine::WaitSeconds{timePerStep};
        currentCountdown_ -= timePerStep;
        ShowCurrent();
    }
    stepsDone_ = true;
    FinishIfDone();
}

void CountdownView::ShowCurrent() {
    lbCountdown_.SetText(fmt::format("{}", currentCountdown_));
}

void CountdownView::FinishIfDone() {
    if (!ringDone_ || !stepsDone_ || !onComplete_) {
        return;
    }
    // Last: the callback may start a new countdown or destroy this view.
    auto complete = std::move(onComplete_);
    // A moved-from std::function is not guaranteed to be empty, so it is emptied by hand.
    onComplete_ = nullptr;
    complete();
}

}  // namespace vandor::keyfall
