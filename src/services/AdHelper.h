#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/navigation/FullScreenAds.h"
#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "gameplay/ports/RewardedVideo.h"
#include "platform/AdNetwork.h"
#include "services/AdSettings.h"

namespace vandor::keyfall {

// The game's one entry to advertising: the splash interstitial, an interstitial after
// every result, the result screen's banner, and rewarded videos, which fall back to
// the secondary network and to interstitials when the primary network has none.
// With advertising off in the settings no network starts and a rewarded video is
// granted at once.
class AdHelper : public engine::Singleton<AdHelper>, public RewardedVideo, public FullScreenAds {
  public:
    using Callback = std::function<void(bool)>;

    static constexpr int kRetryChecks = 5;
    static constexpr float kRetrySeconds = 1.0f;
    static constexpr const char* kNoAdToast =
        "Please try again 5s Or turn on network and try again!";

    explicit AdHelper(engine::GameContext& context);
    ~AdHelper() override;
    AdHelper(const AdHelper&) = delete;
    AdHelper& operator=(const AdHelper&) = delete;

    // The deployed values; before Start.
    void Configure(const AdSettings& settings);
    // Starts both networks; the primary one loads its ads once it is ready. Once.
    void Start();

    void UserChoseToWatchAd(Callback callback) override;
    void ShowFullScreenAd() override;
    bool FakeRating() const override { return fakeRating_; }
    void ShowSplashAd();
    void ShowBanner();
    void HideBanner();
    bool IsInitedAndIsLoaded() const;
    bool ShowRewardedAdByIndex();
    bool ShowInterAdByIndex();
    void ShowAndroidToastMessage(const std::string& message);

    bool Enabled() const { return enabled_; }
    const std::string& RewardVideoUnit() const { return rewardVideoAndroid_; }
    const std::string& InterstitialUnit() const { return interestialAndroid_; }
    const std::string& SplashUnit() const { return splashAndroid_; }
    const std::string& BannerUnit() const { return bannerAndroid_; }
    bool IsPublishedToStore() const { return isPublishedToStore_; }
    const std::string& PackageAppToRating() const { return packageAppToRating_; }
    const std::string& GameName() const { return gameName_; }
    bool FakeUnclockSong() const { return fakeUnclockSong_; }
    bool TestAd() const { return testAd_; }
    bool ShowSplash() const { return showSplash_; }
    bool IsBannerShown() const { return bannerView_ != nullptr; }

  private:
    void CreateAndLoadRewardedAd();
    void CreateAndLoadInterestialAd();
    void CreateAndLoadSplashAd();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    void HandleInterAdClose();
    engine::Routine Retry(Callback callback);
    // Tries the secondary video, the primary interstitial, the secondary interstitial.
    bool ShowSubstitute(const Callback& callback);
    void SetLoadingVisible(bool visible);
    // In test mode the unit becomes the test unit of its format, field and all.
    const std::string& UnitId(std::string& field, const std::string& testUnit);

    engine::GameContext& context_;
    platform::AdNetwork& network_;
    std::string rewardVideoAndroid_;
    std::string interestialAndroid_;
    std::string splashAndroid_;
    std::string bannerAndroid_;
    bool isPublishedToStore_ = false;
    std::string packageAppToRating_ = "com.vandor.keyfall";
    std::string gameName_ = "Keyfall";
    bool fakeUnclockSong_ = true;
    bool fakeRating_ = true;
    bool testAd_ = true;
    bool showSplash_ = true;
    std::unique_ptr<platform::Ad> rewardedAd_;
    std::unique_ptr<platform::Ad> interstitialAd_;
    std::unique_ptr<platform::Ad> splashAd_;
    Callback callbackRewardVideo_;
    Callback callbackInter_;
    std::unique_ptr<platform::Ad> bannerView_;
    engine::ScopedRoutine rewardedAdIE_;
    bool enabled_ = false;
    bool started_ = false;
    std::string testRewardVideo_;
    std::string testInterstitial_;
    std::string testBanner_;
    std::string primaryKey_;
    std::string secondaryKey_;
};

}  // namespace vandor::keyfall
