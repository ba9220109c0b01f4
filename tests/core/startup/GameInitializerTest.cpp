#include "core/startup/GameInitializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/navigation/NavigationFixture.h"
#include "core/startup/AdsReadiness.h"
#include "core/startup/SplashView.h"
#include "data/player/ProfileHelper.h"
#include "engine/text/Localization.h"

namespace vandor::keyfall {
namespace {

// Keeps what the splash was asked to show; entering opens the home screen as the
// splash screen does.
class RecordingSplash : public SplashView {
  public:
    explicit RecordingSplash(SceneManager& manager) : manager_(manager) {}

    void Initialize() override { ++initialized; }
    void ShowLoading() override { loading = true; }
    void UpdateLoadProgress(float progress) override {
        const int percent = static_cast<int>(std::floor(progress * 100.0f));
        if (percents.empty() || percents.back() != percent) {
            percents.push_back(percent);
        }
    }
    void ShowMessage(const std::string& text) override { message = text; }
    void HideMessage() override { message.clear(); }
    void ShowRetryButton() override { retry = true; }
    void HideRetryButton() override { retry = false; }
    void EnterGame() override {
        ++entered;
        manager_.OpenScene(Scenes::HomeUI, {}, false);
    }

    int initialized = 0;
    bool loading = false;
    std::vector<int> percents;
    std::string message;
    bool retry = false;
    int entered = 0;

  private:
    SceneManager& manager_;
};

class NeverReadyAds : public AdsReadiness {
  public:
    bool IsInitedAndIsLoaded() const override { return false; }
};

struct GameInitializerTest : NavigationFixture {
    GameInitializerTest() : splash(host.Context().Get<SceneManager>()) {}

    // Starts the game and runs frames until it enters or `limit` seconds have passed;
    // the game time it took.
    float StartAndEnter(GameInitializer& initializer, float limit) {
        const float start = host.Clock().Time();
        initializer.Start();
        host.Context().Get<SceneManager>().SetAnalytics(&analytics);
        host.Context().Get<SceneManager>().SetAds(&ads);
        return RunUntilEntered(initializer, limit) - start;
    }
    float RunUntilEntered(GameInitializer& initializer, float limit) {
        const float end = host.Clock().Time() + limit;
        while (!initializer.HasEntered() && host.Clock().Time() < end) {
            host.Step();
        }
        return host.Clock().Time();
    }

    RecordingSplash splash;
};

TEST_F(GameInitializerTest, StartsEveryStepAndOpensTheHomeScreen) {
    ReadyAds ready;
    GameInitializer initializer(host.Context(), splash, ready);
    const float took = StartAndEnter(initializer, 30.0f);

    ASSERT_TRUE(initializer.HasEntered());
    EXPECT_EQ(initializer.CountSet(), GameInitializer::NUM_INITIALIZE_STEP);
    EXPECT_EQ(splash.initialized, 1);
    EXPECT_TRUE(splash.loading);
    EXPECT_EQ(splash.entered, 1);
    // GameStarted is set from the start, so the first progress is already 12%; the
    // 0.3 s polls may skip some of the others, but each is a whole number of steps.
    const std::vector<int> steps = {12, 25, 37, 50, 62, 75, 87, 100};
    ASSERT_FALSE(splash.percents.empty());
    EXPECT_EQ(splash.percents.front(), 12);
    EXPECT_EQ(splash.percents.back(), 100);
    auto next = steps.begin();
    for (int percent : splash.percents) {
        next = std::find(next, steps.end(), percent);
        EXPECT_NE(next, steps.end()) << percent << " is no step, or out of order";
    }
    EXPECT_NE(Scene(Scenes::HomeUI), nullptr);
    EXPECT_TRUE(host.Context().Get<ProfileHelper>().IsUserDataInitialized());
    EXPECT_TRUE(host.Context().Get<MidiPlayer>().ShouldPlay());
    // Only the steps' own waits: versions 0.5 s, configuration 0.25 s and the polls.
    EXPECT_GT(took, 0.9f);
    EXPECT_LT(took, 2.0f);
    EXPECT_TRUE(splash.message.empty());
    EXPECT_FALSE(splash.retry);
}

TEST_F(GameInitializerTest, AdsThatNeverLoadAddSevenFullPauses) {
    NeverReadyAds never;
    GameInitializer initializer(host.Context(), splash, never);
    const float took = StartAndEnter(initializer, 40.0f);

    ASSERT_TRUE(initializer.HasEntered());
    // The game state is prepared after six of the pauses of 2 s, each ended by the
    // first 0.1 s poll past it; the seventh only holds the step routine itself.
    EXPECT_GT(took, 12.0f + 0.9f);
    EXPECT_LT(took, 12.0f + 0.6f + 2.0f);
    EXPECT_TRUE(initializer.IsLoading());
    const float started = host.Clock().Time() - took;
    while (initializer.IsLoading() && host.Clock().Time() < started + 30.0f) {
        host.Step();
    }
    EXPECT_GT(host.Clock().Time() - started, 14.0f + 0.9f);
    EXPECT_LT(host.Clock().Time() - started, 14.0f + 0.7f + 2.0f);
    EXPECT_EQ(splash.percents.back(), 100);
}

TEST_F(GameInitializerTest, AUserDataFailureWaitsForARetryThatRerunsOnlyThatStep) {
    ReadyAds ready;
    GameInitializer initializer(host.Context(), splash, ready);
    int loads = 0;
    bool fail = true;
    initializer.SetUserDataLoader([&](const std::function<void(bool)>& onDone) {
        ++loads;
        if (fail) {
            onDone(false);
        } else {
            host.Context().Get<ProfileHelper>().InitializeUserData(onDone);
        }
    });
    StartAndEnter(initializer, 10.0f);

    EXPECT_FALSE(initializer.HasEntered());
    EXPECT_FALSE(initializer.IsSet(InitializeState::UserData));
    EXPECT_EQ(initializer.CountSet(), GameInitializer::NUM_INITIALIZE_STEP - 1);
    EXPECT_EQ(splash.percents.back(), 87);
    EXPECT_TRUE(splash.retry);
    EXPECT_EQ(splash.message,
              host.Context().Get<engine::Localization>().Get("er_download_userdata_failed"));
    EXPECT_EQ(Scene(Scenes::HomeUI), nullptr);
    EXPECT_EQ(loads, 1);

    fail = false;
    const float retried = host.Clock().Time();
    initializer.RetryLastInitialization();
    EXPECT_TRUE(splash.message.empty());
    EXPECT_FALSE(splash.retry);
    const float took = RunUntilEntered(initializer, 10.0f) - retried;

    ASSERT_TRUE(initializer.HasEntered());
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(splash.percents.back(), 100);
    EXPECT_NE(Scene(Scenes::HomeUI), nullptr);
    // The versions step alone would take 0.5 s and its 0.3 s poll; the user data
    // step takes 0.25 s and the enter poll at most 0.3 s more.
    EXPECT_LT(took, 0.8f);
}

TEST(GameInitializerLanguage, TakesTheFirstSupportedLanguageTheSystemNameContains) {
    struct Case {
        const char* system;
        const char* expected;
    };
    const Case cases[] = {
        {"Japanese", "Japanese"},
        {"Vietnamese (Vietnam)", "Vietnamese"},
        {"English (US)", "English"},
        {"French", "English"},
        {"", "English"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameInitializer::LanguageFor(c.system), c.expected) << c.system;
    }
}

}  // namespace
}  // namespace vandor::keyfall
