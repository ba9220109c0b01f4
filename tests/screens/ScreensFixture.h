#pragma once

// A headless game with the navigation started, a small catalogue, a few texts,
// and recording stand-ins for the scenes the screens under test open.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "data/game/GameManager.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"

namespace vandor::keyfall {

// Notes "<scene>:<text data>" for every data hand-over.
class RecordingScene : public engine::SceneController {
  public:
    RecordingScene(engine::GameContext& context, std::vector<std::string>& journal)
        : SceneController(context), journal_(journal) {}

  protected:
    void OnReceiveData(const engine::SceneData& data) override {
        const std::string* text = data.Holds<std::string>() ? data.Get<std::string>() : nullptr;
        journal_.push_back(SceneName() + ":" + (text != nullptr ? *text : std::string()));
    }

  private:
    std::vector<std::string>& journal_;
};

struct ScreensFixture : ::testing::Test {
    static constexpr int kFramesPerSecond = 64;

    ScreensFixture() : host(Options()) {
        host.Context().Get<MessageBus>().Initialize();
        scenes.Initialize();
        for (Scenes scene : {Scenes::MainGame, Scenes::MessageBoxPopup, Scenes::DailyMissionsUI}) {
            stack.Register(std::string(GetName(scene)), [this](engine::GameContext& context) {
                return std::make_unique<RecordingScene>(context, journal);
            });
        }
        host.Context().Get<engine::Localization>().Load({
            {"Key", "English"},
            {"home_song_opened", "Play"},
            {"deficientstarunlocksongs", "{0} stars to unlock"},
            {"pu_exit_title", "Leave?"},
        });
    }
    static backends::headless::HeadlessHost::Options Options() {
        backends::headless::HeadlessHost::Options options;
        options.fps = static_cast<float>(kFramesPerSecond);
        return options;
    }

    // The catalogue the screens read, from the table's text.
    void SetCatalogue(std::string_view csv) {
        StoreDataModel store;
        ASSERT_TRUE(GameManager::ParseStoreData(csv, store));
        host.Context().Get<GameManager>().StoreData() = std::move(store);
    }
    void Seconds(float seconds) {
        host.StepFrames(static_cast<int>(seconds * kFramesPerSecond) + 1);
    }

    std::vector<std::string> journal;
    backends::headless::HeadlessHost host;
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
    SceneManager& scenes = host.Context().Get<SceneManager>();
};

inline constexpr const char* kCatalogueHeader =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n";

}  // namespace vandor::keyfall
