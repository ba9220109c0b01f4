/*
 * Loads ads ahead of need and shows them on request, turning to the secondary network when the
 * primary has nothing ready. Configure comes before Start, which reads the enabling switch and the
 * keys it set; the rewarded, interstitial and splash ads load once the primary network reports
 * ready. The rewarded video and the interstitial load again after each close. A rewarded request
 * leaves its callback in a field, because the ad events that answer it arrive later.
 */
#include "services/AdHelper.h"

#include <utility>

#include "core/navigation/SceneManager.h"
#include "engine/core/Log.h"
#include "services/SecondaryAdNetwork.h"

namespace vandor::keyfall {

using platform::AdEvent;
using platform::AdFormat;

AdHelper::AdHelper(engine::GameContext& context)
    : context_(context), network_(context.Platform().primaryAds) {}

// The ads go first: their events must not reach a helper being destroyed.
AdHelper::~AdHelper() {
    // The waiting retry reads the ads released below, so it is stopped before they go.
    rewardedAdIE_.Stop();
    bannerView_.reset();
    splashAd_.reset();
    interstitialAd_.reset();
    rewardedAd_.reset();
}

// The switches are copied as they come: testAd_ starts out true, and default settings turn it
// false. Only the package and game names keep their built-in values when the setting is empty.
void AdHelper::Configure(const AdSettings& settings) {
    enabled_ = settings.enabled;
    rewardVideoAndroid_ = settings.rewardVideoAndroid;
    interestialAndroid_ = settings.interestialAndroid;
    splashAndroid_ = settings.splashAndroid;
    bannerAndroid_ = settings.bannerAndroid;
    testRewardVideo_ = settings.testRewardVideo;
    testInterstitial_ = settings.testInterstitial;
    testBanner_ = settings.testBanner;
    primaryKey_ = settings.primaryKey;
    secondaryKey_ = settings.secondaryKey;
    isPublishedToStore_ = settings.isPublishedToStore;
    if (!settings.packageAppToRating.empty()) {
        packageAppToRating_ = settings.packageAppToRating;
    }
    if (!settings.gameName.empty()) {
        gameName_ = settings.gameName;
    }
    fakeUnclockSong_ = settings.fakeUnclockSong;
    fakeRating_ = settings.fakeRating;
    testAd_ = settings.testAd;
    showSplash_ = settings.showSplash;
}

void AdHelper::Start() {
    // The switch is tested first, so a call with advertising off does not use up the one start,
    // and a later call can still work once Configure has enabled it.
    if (!enabled_ || std::exchange(started_, true)) {
        return;
    }
    context_.Get<SecondaryAdNetwork>().Start(secondaryKey_);
    network_.Initialize(primaryKey_, [this] {
        CreateAndLoadRewardedAd();
        CreateAndLoadInterestialAd();
        CreateAndLoadSplashAd();
    });
}

// Overwrites the field itself in test mode, so the unit getters then report the test unit too,
// until Configure sets the deployed one again.
const std::string& AdHelper::UnitId(std::string& field, const std::string& testUnit) {
    if (testAd_) {
        field = testUnit;
    }
    return field;
}

void AdHelper::CreateAndLoadRewardedAd() {
    const std::string& unit = UnitId(rewardVideoAndroid_, testRewardVideo_);
    engine::Log::Info("CreateAndLoadRewardedAd: {}", unit);
    // Reward and close are separate events: the first answers the player's request, the second
    // only fetches the next video.
    rewardedAd_ = network_.Load(AdFormat::RewardedVideo, unit, [this](AdEvent event) {
        if (event == AdEvent::EarnedReward) {
            HandleUserEarnedReward();
        } else if (event == AdEvent::Closed) {
            HandleRewardedAdClosed();
        }
    });
}

void AdHelper::CreateAndLoadInterestialAd() {
    const std::string& unit = UnitId(interestialAndroid_, testInterstitial_);
    engine::Log::Info("CreateAndLoadInterestialAd: {}", unit);
    interstitialAd_ = network_.Load(AdFormat::Interstitial, unit, [this](AdEvent event) {
        if (event == AdEvent::Closed) {
            HandleInterAdClose();
        }
    });
}

void AdHelper::CreateAndLoadSplashAd() {
    const std::string& unit = UnitId(splashAndroid_, testInterstitial_);
    // The splash load is logged as an interstitial one, with the interstitial unit.
    engine::Log::Info("CreateAndLoadInterestialAd: {}", interestialAndroid_);
    // There is no event handler, so closing the splash neither answers a request nor loads another
    // one.
    splashAd_ = network_.Load(AdFormat::Interstitial, unit, nullptr);
}

void AdHelper::HandleUserEarnedReward() {
    // A copy is called, because the answer may itself ask for another video and so replace
    // callbackRewardVideo_ while it is still running.
    if (const Callback answer = callbackRewardVideo_) {
        answer(true);
    }
}

void AdHelper::HandleRewardedAdClosed() {
    CreateAndLoadRewardedAd();
}

void AdHelper::HandleInterAdClose() {
    // Taking the callback out empties the field, so the close of a later interstitial does not
    // grant the same reward again.
    if (Callback answer = std::exchange(callbackInter_, nullptr)) {
        answer(true);
    }
    CreateAndLoadInterestialAd();
}

void AdHelper::UserChoseToWatchAd(Callback callback) {
    if (!enabled_) {
        // Without advertising the reward costs nothing.
        if (callback) {
            callback(true);
        }
        return;
    }
    // Set before the routine starts, because the reward event of the video it shows answers
    // through this field. The copy must also precede the move below.
    callbackRewardVideo_ = callback;
    rewardedAdIE_.Start(context_.Routines(), Retry(std::move(callback)));
}

// Checks at once, then after each wait with the loading display up: with 5 retries of 1 second the
// checks fall at about 0, 1, 2, 3, 4 and 5 seconds. Only when no substitute can be shown either is
// the request answered with false.
engine::Routine AdHelper::Retry(Callback callback) {
    if (ShowRewardedAdByIndex()) {
        co_return;
    }
    SetLoadingVisible(true);
    int tries = 0;
    co_await engine::WaitSeconds{kRetrySeconds};
    for (;;) {
        if (ShowRewardedAdByIndex()) {
            SetLoadingVisible(false);
            co_return;
        }
        // Counted before the next wait, so the fifth failed retry goes straight to the
        // substitutes.
        if (++tries >= kRetryChecks) {
            break;
        }
        co_await engine::WaitSeconds{kRetrySeconds};
    }
    if (!ShowSubstitute(callback)) {
        if (const Callback answer = callbackRewardVideo_) {
            answer(false);
        }
        ShowAndroidToastMessage(kNoAdToast);
    }
    SetLoadingVisible(false);
}

// True means an ad was asked to show, not that the reward was given. For the primary interstitial,
// closing it is what grants the reward.
bool AdHelper::ShowSubstitute(const Callback& callback) {
    SecondaryAdNetwork& secondary = context_.Get<SecondaryAdNetwork>();
    if (secondary.IsRewardVideoReady()) {
        secondary.ShowRewardVideo(callback);
        return true;
    }
    if (interstitialAd_ != nullptr && interstitialAd_->IsLoaded()) {
        // Stored before Show, so that the close event finds it.
        callbackInter_ = callback;
        interstitialAd_->Show();
        return true;
    }
    // No primary interstitial answers this request, so a callback left here must not be granted by
    // some later close.
    callbackInter_ = nullptr;
    if (secondary.IsInterReady()) {
        secondary.ShowInter(callback);
        return true;
    }
    return false;
}

void AdHelper::ShowFullScreenAd() {
    if (!enabled_) {
        return;
    }
    if (ShowInterAdByIndex()) {
        return;
    }
    SecondaryAdNetwork& secondary = context_.Get<SecondaryAdNetwork>();
    if (secondary.IsInterReady()) {
        secondary.ShowInter(nullptr);
    }
}

// Prefers the splash's own ad, then the ordinary interstitial, then the secondary network's; with
// none ready it returns without showing anything.
void AdHelper::ShowSplashAd() {
    if (!enabled_ || !showSplash_) {
        return;
    }
    if (splashAd_ != nullptr && splashAd_->IsLoaded()) {
        splashAd_->Show();
        return;
    }
    if (ShowInterAdByIndex()) {
        return;
    }
    SecondaryAdNetwork& secondary = context_.Get<SecondaryAdNetwork>();
    if (secondary.IsInterReady()) {
        secondary.ShowInter(nullptr);
    }
}

void AdHelper::ShowBanner() {
    if (!enabled_) {
        return;
    }
    const std::string& unit = UnitId(bannerAndroid_, testBanner_);
    // A second banner replaces the first rather than stacking over it.
    // The banner goes on screen, at the bottom, as soon as the network fills it.
    bannerView_ = network_.Load(AdFormat::Banner, unit, [this](AdEvent event) {
        if (event == AdEvent::Loaded && bannerView_ != nullptr) {
            bannerView_->Show();
        }
    });
}

void AdHelper::HideBanner() {
    bannerView_.reset();
}

// With advertising off no splash ever loads, so true keeps a caller from waiting for one.
// Otherwise only the splash counts, not the other ads.
bool AdHelper::IsInitedAndIsLoaded() const {
    if (!enabled_) {
        return true;
    }
    return splashAd_ != nullptr && splashAd_->IsLoaded();
}

bool AdHelper::ShowRewardedAdByIndex() {
    // The pointer stays null until the primary network is ready and the first load has been made.
    if (rewardedAd_ == nullptr || !rewardedAd_->IsLoaded()) {
        return false;
    }
    rewardedAd_->Show();
    return true;
}

bool AdHelper::ShowInterAdByIndex() {
    if (interstitialAd_ == nullptr || !interstitialAd_->IsLoaded()) {
        return false;
    }
    interstitialAd_->Show();
    return true;
}

void AdHelper::ShowAndroidToastMessage(const std::string& message) {
    context_.Platform().device.ShowToast(message);
}

void AdHelper::SetLoadingVisible(bool visible) {
    if (auto* scenes = context_.Find<SceneManager>()) {
        scenes->SetLoadingVisible(visible);
    }
}

}  // namespace vandor::keyfall
