/*
 * Turns passing time into lives, which are stored in the profile and not here. SetupCountdown pays
 * for the time since the stored stamp and hands the rest of the period to StartCountDown, which
 * schedules the CountDown routine. That routine adds one life at zero and lowers the counting
 * flag; OnUserLifeChanged can then start the next full period while lives are below the maximum.
 */
#include "data/player/LivesManager.h"

#include <algorithm>
#include <cmath>

#include "core/MessageBus.h"
#include "data/GameConfigModel.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"

namespace vandor::keyfall {

using engine::Log;

LivesManager::LivesManager(engine::GameContext& context)
    : context_(context), timingInstance_(std::make_unique<engine::SchedulerInstance>(context)) {
    // From creation on, whether or not the countdown ever runs.
    minuteTick_ = context_.AddUpdate([this] { UpdateMinuteTick(); });
}

LivesManager::~LivesManager() {
    // The tick's callback captures this object, so it must be gone before the object is.
    context_.RemoveUpdate(minuteTick_);
}

int LivesManager::CurrentLife() const {
    return Profile().CurrentLife();
}

int LivesManager::MaxLife() const {
    return Profile().MaxLife();
}

bool LivesManager::IncreaseLife(int value, bool /*limitbreak*/) {
    ProfileHelper& profile = Profile();
    profile.SetCurrentLife(profile.CurrentLife() + value);
    return true;
}

void LivesManager::SetLife(int value) {
    Profile().SetCurrentLife(value);
}

void LivesManager::SuggestRechargeLives() {
    context_.Get<engine::ScreenStack>().OpenPopup(kLivesPopup);
}

void LivesManager::SetupCountdown() {
    StopCounting();
    const int secondsPerLife = SecondsPerLife();
    ProfileHelper& profile = Profile();

    const double now = TimeHelper::DateTimeToUnixTimeStamp(utcNow_());
    // A stamp in the future, as after the clock was set back, counts as no time passed; the
    // countdown then starts with a full period and a new stamp.
    double elapsed = std::max(0.0, now - profile.LastLifeCountdownUnixTimeStamp());
    if (elapsed > 0.0) {
        // With 300 seconds per life, 3 lives and 700 seconds passed, 2 lives are paid, giving 5;
        // 100 seconds remain in elapsed and the countdown starts at 200.
        const double paid = std::floor(elapsed / secondsPerLife);
        if (paid >= 1.0) {
            const int life = profile.CurrentLife();
            const int maxLife = profile.MaxLife();
            // A stamp from long ago pays for more lives than an int holds; the maximum caps it.
            if (static_cast<double>(life) + paid > maxLife) {
                // Lives already at or above the maximum, as after a recharge, are not cut back to
                // it.
                if (life < maxLife) {
                    profile.SetCurrentLife(maxLife);
                }
            } else {
                profile.SetCurrentLife(life + static_cast<int>(paid));
            }
            elapsed -= paid * secondsPerLife;
        }
    }
    if (profile.CurrentLife() < profile.MaxLife()) {
        StartCountDown(secondsPerLife - static_cast<int>(std::trunc(elapsed)));
    }
}

void LivesManager::StartCountDown(int totalSeconds) {
    secondsRemaining_ = totalSeconds;
    isCountingDown_ = true;
    // Only a full period writes the stamp; a shorter remainder keeps the one already stored.
    if (totalSeconds == SecondsPerLife()) {
        Profile().SetLastLifeCountdownUnixTimeStamp(TimeHelper::DateTimeToUnixTimeStamp(utcNow_()));
    }
    // One routine only: a second one would count each second twice.
    Timing().Stop(countdownId_);
    countdownId_ = Timing().Start(CountDown(), engine::FramePhase::Slow);
}

void LivesManager::OnUserLifeChanged() {
    if (CurrentLife() < MaxLife() && !isCountingDown_) {
        StartCountDown(SecondsPerLife());
    }
}

// Only lowers the flag; a waiting CountDown routine sees it when it next wakes and ends by itself.
void LivesManager::StopCounting() {
    isCountingDown_ = false;
    secondsRemaining_ = 0;
}

void LivesManager::UpdateMinuteTick() {
    time_ = context_.Clock().RealtimeSinceStartup();
    // 125 seconds give minute 2. The message goes out only when the minute changes, and minute 0
    // is not announced because oldMin_ starts at 0.
    const int minutes = static_cast<int>(std::floor(time_ / 60.0f));
    if (minutes != oldMin_) {
        oldMin_ = minutes;
        timePlay_.SetData(minutes);
        context_.Get<MessageBus>().SendMessage(timePlay_, false);
    }
}

engine::Routine LivesManager::CountDown() {
    // Waits one beat first, so that starting the countdown does not use up a second at once.
    co_await engine::NextFrame{};
    while (isCountingDown_) {
        --secondsRemaining_;
        timeCountDownMessage_.SetData(secondsRemaining_);
        if (secondsRemaining_ <= 0) {
            // Stopped before the life is added, because OnUserLifeChanged starts a new period only
            // while none is running.
            StopCounting();
            IncreaseLife(1, false);
        }
        context_.Get<MessageBus>().SendMessage(timeCountDownMessage_, false);
        co_await engine::NextFrame{};
    }
}

int LivesManager::SecondsPerLife() {
    GameConfigModel* configs = Configs();
    if (configs == nullptr) {
        return kFallbackSecondsPerLife;
    }
    if (configs->secondsPerLife <= 0) {
        Log::Warning("secondsPerLife {} is not positive; using {}", configs->secondsPerLife,
                     kFallbackSecondsPerLife);
        // Written back so that the warning is not repeated on each call. SetupCountdown divides by
        // this value, so it must not be zero.
        configs->secondsPerLife = kFallbackSecondsPerLife;
    }
    return configs->secondsPerLife;
}

GameConfigModel* LivesManager::Configs() const {
    ProfileHost* host = Profile().Host();
    return host != nullptr ? &host->Configuration() : nullptr;
}

ProfileHelper& LivesManager::Profile() const {
    return context_.Get<ProfileHelper>();
}

}  // namespace vandor::keyfall
