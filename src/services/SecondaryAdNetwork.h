#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameContext.h"
#include "platform/AdNetwork.h"

namespace vandor::keyfall {

// The fallback advertising network: one interstitial and one rewarded video kept
// preloaded, each shown with the callback that answers for it. The network's events
// are handled as the texts its SDK sends ("HIDDENINTER", "REWARDAPPROVEDINFO", ...).
class SecondaryAdNetwork : public engine::Singleton<SecondaryAdNetwork> {
  public:
    using Callback = std::function<void(bool)>;

    explicit SecondaryAdNetwork(engine::GameContext& context);

    // Starts the SDK with its key and preloads an interstitial and a rewarded video. Once.
    void Start(const std::string& key);

    bool IsInterReady() const;
    void ShowInter(Callback callback);
    bool IsRewardVideoReady() const;
    void ShowRewardVideo(Callback callback);

    // One event of the SDK, by its text.
    void OnSdkEvent(std::string_view text);

    bool IsStarted() const { return started_; }

  private:
    void LoadInter();
    void LoadRewardVideo();
    static void Answer(const Callback& callback);

    platform::AdNetwork& network_;
    bool started_ = false;
    Callback callbackRewardVideo_;
    Callback callbackInter_;
    std::unique_ptr<platform::Ad> inter_;
    std::unique_ptr<platform::Ad> rewardVideo_;
};

// The SDK's text for an event of one of its ads.
std::string_view SecondaryEventText(platform::AdFormat format, platform::AdEvent event);

}  // namespace vandor::keyfall
