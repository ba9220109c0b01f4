#pragma once

// A headless game with every scene the navigation tests open registered under
// its name, and recording stand-ins for the menu layer, analytics and ads.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/MidiPlayer.h"
#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "core/navigation/FullScreenAds.h"
#include "core/navigation/MenuLayer.h"
#include "core/navigation/MessageBoxDataModel.h"
#include "core/navigation/SceneAnalytics.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "engine/screens/ScreenStack.h"

namespace vandor::keyfall {

using Journal = std::vector<std::string>;

// Notes the data it receives as "<scene> data <n>" ("none" without an int);
// keeps the last message box model it was given.
class RecordingScene : public engine::SceneController {
  public:
    RecordingScene(engine::GameContext& context, Journal& journal)
        : SceneController(context), journal_(journal) {}

    std::optional<MessageBoxDataModel> box;

  protected:
    void OnReceiveData(const engine::SceneData& data) override {
        if (data.Holds<MessageBoxDataModel>()) {
            box = *data.Get<MessageBoxDataModel>();
            journal_.push_back(SceneName() + " data box");
            return;
        }
        const int* value = data.Get<int>();
        journal_.push_back(SceneName() + " data " +
                           (value != nullptr ? std::to_string(*value) : std::string("none")));
    }

  private:
    Journal& journal_;
};

class RecordingMenu : public MenuLayer {
  public:
    void SetMenuState(MainMenuState state) override { states.push_back(state); }
    void ResetToggleMainMenu(Scenes current) override { toggles.push_back(current); }

    std::vector<MainMenuState> states;
    std::vector<Scenes> toggles;
};

class RecordingAnalytics : public SceneAnalytics {
  public:
    void LogOpenScene(std::string_view sceneName) override { opened.emplace_back(sceneName); }
    std::vector<std::string> opened;
};

class RecordingAds : public FullScreenAds {
  public:
    void ShowFullScreenAd() override { ++shown; }
    bool FakeRating() const override { return fakeRating; }

    int shown = 0;
    bool fakeRating = false;
};

// 64 frames a second: a frame lasts 1/64 s, exact in binary, so the waits of
// 0.135 s and 0.3 s end on a known frame.
struct NavigationFixture : ::testing::Test {
    static constexpr float kFrame = 1.0f / 64.0f;

    NavigationFixture() : host(Options()) {
        host.Context().Get<MessageBus>().Initialize();
        for (Scenes scene : kRegistered) {
            stack.Register(std::string(GetName(scene)), [this](engine::GameContext& context) {
                return std::make_unique<RecordingScene>(context, journal);
            });
        }
    }
    static backends::headless::HeadlessHost::Options Options() {
        backends::headless::HeadlessHost::Options options;
        options.fps = 64.0f;
        return options;
    }

    // The manager as the startup sequence leaves it.
    SceneManager& StartManager() {
        SceneManager& manager = host.Context().Get<SceneManager>();
        manager.Initialize();
        manager.SetAnalytics(&analytics);
        manager.SetAds(&ads);
        return manager;
    }
    RecordingScene* Scene(Scenes scene) { return stack.FindAs<RecordingScene>(GetName(scene)); }
    // The journal since the last call.
    Journal Take() { return std::exchange(journal, {}); }
    void Frames(int count) { host.StepFrames(count); }
    bool ShouldPlay() { return host.Context().Get<MidiPlayer>().ShouldPlay(); }

    static constexpr Scenes kRegistered[] = {
        Scenes::HomeUI,   Scenes::SongList,     Scenes::SettingUI,       Scenes::ResultUI,
        Scenes::MainGame, Scenes::SplashScreen, Scenes::RatePopUp,       Scenes::MessageBoxPopup,
        Scenes::MainMenu, Scenes::LivesPopup,   Scenes::DailyMissionsUI, Scenes::AchievementListUI,
    };

    // Before the host: the game's scenes and services refer to them until it goes.
    Journal journal;
    RecordingMenu menu;
    RecordingAnalytics analytics;
    RecordingAds ads;
    backends::headless::HeadlessHost host;
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
};

}  // namespace vandor::keyfall
