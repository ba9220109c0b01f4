/*
 * Keeps one interstitial and one rewarded video in hand and drives both through a single text
 * handler. Start fills the two slots; each ad's typed events are turned into SDK texts by
 * SecondaryEventText and read back by substring in OnSdkEvent, which answers the stored callback
 * or loads the next ad. Because the texts carry the format in their name, the handler needs no
 * other argument to tell the two slots apart.
 */
#include "services/SecondaryAdNetwork.h"

#include <utility>

#include "engine/core/Log.h"

namespace vandor::keyfall {

using platform::AdEvent;
using platform::AdFormat;

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

std::string_view SecondaryEventText(AdFormat format, AdEvent event) {
    const bool video = format == AdFormat::RewardedVideo;
    switch (event) {
        case AdEvent::Loaded:
            return video ? "LOADEDREWARDED" : "LOADEDINTER";
        case AdEvent::FailedToLoad:
            return video ? "LOADREWARDEDFAILED" : "LOADINTERFAILED";
        case AdEvent::Opened:
            return video ? "DISPLAYEDREWARDED" : "DISPLAYEDINTER";
        case AdEvent::EarnedReward:
            // One text for both formats: OnSdkEvent answers an approval through the rewarded
            // video's callback.
            return "REWARDAPPROVEDINFO";
        case AdEvent::Closed:
            return video ? "HIDDENREWARDED" : "HIDDENINTER";
    }
    return "";
}

SecondaryAdNetwork::SecondaryAdNetwork(engine::GameContext& context)
    : network_(context.Platform().secondaryAds) {}

void SecondaryAdNetwork::Start(const std::string& key) {
    // exchange sets the flag and returns its old value, so a repeated call leaves before it
    // initialises the SDK again or replaces the ads.
    if (std::exchange(started_, true)) {
        return;
    }
    network_.Initialize(key, nullptr);
    LoadInter();
    LoadRewardVideo();
}

bool SecondaryAdNetwork::IsInterReady() const {
    return inter_ != nullptr && inter_->IsLoaded();
}

void SecondaryAdNetwork::ShowInter(Callback callback) {
    // Stored before Show, so it is in place for an event raised during that call.
    callbackInter_ = std::move(callback);
    if (inter_ != nullptr) {
        inter_->Show();
    }
}

bool SecondaryAdNetwork::IsRewardVideoReady() const {
    return rewardVideo_ != nullptr && rewardVideo_->IsLoaded();
}

void SecondaryAdNetwork::ShowRewardVideo(Callback callback) {
    callbackRewardVideo_ = std::move(callback);
    if (rewardVideo_ != nullptr) {
        rewardVideo_->Show();
    }
}

void SecondaryAdNetwork::OnSdkEvent(std::string_view text) {
    engine::Log::Info("SecondaryAdNetwork: {}", text);
    if (Contains(text, "REWARDAPPROVEDINFO")) {
        // The callback stays set: a later video sets its own before it shows.
        Answer(callbackRewardVideo_);
    } else if (!Contains(text, "LOADEDREWARDED") && !Contains(text, "LOADREWARDEDFAILED") &&
               Contains(text, "HIDDENREWARDED")) {
        LoadRewardVideo();
    }
    if (Contains(text, "DISPLAYEDINTER")) {
        return;
    }
    if (Contains(text, "HIDDENINTER")) {
        // The callback runs before the slot is refilled, so during it IsInterReady still asks the
        // ad that has just closed.
        Answer(callbackInter_);
        LoadInter();
    }
}

void SecondaryAdNetwork::LoadInter() {
    // AdEvent does not name its ad's format, so each slot's handler adds its own. The assignment
    // also releases the ad the slot held before.
    inter_ = network_.Load(AdFormat::Interstitial, {}, [this](AdEvent event) {
        OnSdkEvent(SecondaryEventText(AdFormat::Interstitial, event));
    });
}

void SecondaryAdNetwork::LoadRewardVideo() {
    rewardVideo_ = network_.Load(AdFormat::RewardedVideo, {}, [this](AdEvent event) {
        OnSdkEvent(SecondaryEventText(AdFormat::RewardedVideo, event));
    });
}

void SecondaryAdNetwork::Answer(const Callback& callback) {
    // A copy: the answer may show another ad, which replaces the callback.
    if (const Callback answer = callback) {
        answer(true);
    }
}

}  // namespace vandor::keyfall
