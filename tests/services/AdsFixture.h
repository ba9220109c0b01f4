#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "core/navigation/SceneManager.h"
#include "engine/screens/ScreenStack.h"
#include "services/AdHelper.h"
#include "services/AdSettings.h"
#include "services/SecondaryAdNetwork.h"

namespace vandor::keyfall {

// The advertising helper on a headless device whose two networks the test scripts
// before Start; answers to rewarded requests are kept in order.
struct AdsHarness {
    static constexpr float kFps = 64.0f;

    AdsHarness() : host(HostOptions()) {}

    static backends::headless::HeadlessHost::Options HostOptions() {
        backends::headless::HeadlessHost::Options options;
        options.fps = kFps;
        return options;
    }
    static AdSettings Settings() {
        AdSettings settings;
        settings.enabled = true;
        settings.rewardVideoAndroid = "unit-video";
        settings.interestialAndroid = "unit-inter";
        settings.splashAndroid = "unit-splash";
        settings.bannerAndroid = "unit-banner";
        settings.testRewardVideo = "test-video";
        settings.testInterstitial = "test-inter";
        settings.testBanner = "test-banner";
        settings.primaryKey = "primary-key";
        settings.secondaryKey = "secondary-key";
        return settings;
    }

    // Configures and starts the helper, then lets the networks start and fill.
    void Start(const AdSettings& settings = Settings()) {
        Ads().Configure(settings);
        Ads().Start();
        host.Step();
    }
    std::function<void(bool)> Answering(std::vector<bool>& into) {
        return [&into](bool earned) { into.push_back(earned); };
    }

    AdHelper& Ads() { return host.Context().Get<AdHelper>(); }
    SecondaryAdNetwork& Secondary() { return host.Context().Get<SecondaryAdNetwork>(); }
    backends::headless::ScriptedAdNetwork& PrimaryNet() { return host.PrimaryAds(); }
    backends::headless::ScriptedAdNetwork& SecondaryNet() { return host.SecondaryAds(); }
    bool LoadingShown() {
        return host.Context().Get<engine::ScreenStack>().Loading().IsRequested();
    }

    backends::headless::HeadlessHost host;
    // The loading indicator goes through navigation.
    SceneManager& scenes = host.Context().Get<SceneManager>();
    std::vector<bool> answers;
};

struct AdsFixture : ::testing::Test, AdsHarness {};

}  // namespace vandor::keyfall
