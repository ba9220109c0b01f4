#pragma once

#include <functional>

namespace vandor::keyfall {

// A rewarded video the player chose to watch. The callback says whether the
// reward was earned; the advertising helper implements it.
class RewardedVideo {
  public:
    virtual ~RewardedVideo() = default;
    virtual void UserChoseToWatchAd(std::function<void(bool earned)> callback) = 0;
};

// No advertising service: a video is never earned.
class NoRewardedVideo : public RewardedVideo {
  public:
    void UserChoseToWatchAd(std::function<void(bool earned)> callback) override {
        if (callback) {
            callback(false);
        }
    }
};

}  // namespace vandor::keyfall
