#pragma once

#include <functional>
#include <utility>

#include "gameplay/ports/RewardedVideo.h"

namespace vandor::keyfall::simulation {

// A rewarded video that is always watched to its end, so a simulated player's video
// continue is granted at once.
class EarnedVideo : public RewardedVideo {
  public:
    void UserChoseToWatchAd(std::function<void(bool)> callback) override {
        if (callback) {
            callback(true);
        }
    }
};

}  // namespace vandor::keyfall::simulation
