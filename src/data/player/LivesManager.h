#pragma once

#include <functional>
#include <memory>

#include "core/TypedMessage.h"
#include "data/player/TimeHelper.h"
#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SchedulerInstance.h"

namespace vandor::keyfall {

class ProfileHelper;
struct GameConfigModel;

// Changes the player's lives, runs the recharge countdown (one life per configured period up
// to the maximum) and announces the whole minutes of play time. Its minute tick runs every
// frame from creation; the countdown beats once per tick of its own scheduler's slow phase.
class LivesManager : public engine::Singleton<LivesManager> {
  public:
    static constexpr int kFallbackSecondsPerLife = 300;
    static constexpr int kRechargeAllLives = 20;
    static constexpr const char* kLivesPopup = "LivesPopup";

    explicit LivesManager(engine::GameContext& context);
    ~LivesManager();
    LivesManager(const LivesManager&) = delete;
    LivesManager& operator=(const LivesManager&) = delete;

    void Initialize() {}
    // Where "now" comes from (the system clock unless a test sets another).
    void SetUtcClock(std::function<TimeHelper::DateTime()> now) { utcNow_ = std::move(now); }

    int CurrentLife() const;
    int MaxLife() const;
    // No bound either way; `limitbreak` is unused. Always true.
    bool IncreaseLife(int value, bool limitbreak = false);
    bool ReduceLife() { return IncreaseLife(-1, false); }
    bool AddLife() { return IncreaseLife(1, false); }
    void SetLife(int value);
    bool CanPlaySong() const { return CurrentLife() > 0; }
    // Opens the lives popup, which offers lives for diamonds or a video.
    void SuggestRechargeLives();
    void OnUserChoseToRechargeLife() { IncreaseLife(kRechargeAllLives, false); }
    void OnUserRefuseToRechargeLife() {}

    // Refills the lives the time since the recharge stamp paid for and counts the rest of the
    // running period down.
    void SetupCountdown();
    void StartCountDown(int totalSeconds);
    void OnUserLifeChanged();

    bool IsCountingDown() const { return isCountingDown_; }
    int SecondsRemaining() const { return secondsRemaining_; }
    engine::Scheduler& Timing() { return timingInstance_->Get(); }

  private:
    void StopCounting();
    void UpdateMinuteTick();
    engine::Routine CountDown();
    int SecondsPerLife();
    GameConfigModel* Configs() const;
    ProfileHelper& Profile() const;

    engine::GameContext& context_;
    bool isCountingDown_ = false;
    int secondsRemaining_ = 0;
    TypedMessage<MessageBusType::TimeLifeCountDown> timeCountDownMessage_;
    TypedMessage<MessageBusType::TimePlay> timePlay_;
    float time_ = 0.0f;
    int oldMin_ = 0;
    std::function<TimeHelper::DateTime()> utcNow_ = &TimeHelper::UtcNow;
    engine::RoutineId countdownId_ = engine::kNoRoutine;
    engine::UpdateId minuteTick_ = 0;
    // Last: the countdown routine ends before the state it reads goes.
    std::unique_ptr<engine::SchedulerInstance> timingInstance_;
};

}  // namespace vandor::keyfall
