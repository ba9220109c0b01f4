#pragma once

// A headless game with the navigation started, a small catalogue, a few texts,
// recording stand-ins for the scenes the screens under test open, and (on request) a
// loaded player whose diamonds, stars and bought songs a test sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"
#include "engine/ui/Widget.h"
#include "progression/ProgressionReports.h"
#include "services/AnalyticsHelper.h"

namespace vandor::keyfall {

// Notes "<scene>:<text data>" for every data hand-over.
class RecordingScene : public engine::SceneController {
  public:
    RecordingScene(engine::GameContext& context, std::vector<std::string>& journal)
        : SceneController(context), journal_(journal) {}

  protected:
    // Data that holds no string still leaves an entry, with nothing after the colon, so such a
    // hand-over to MainGame reads "MainGame:".
    void OnReceiveData(const engine::SceneData& data) override {
        const std::string* text = data.Holds<std::string>() ? data.Get<std::string>() : nullptr;
        journal_.push_back(SceneName() + ":" + (text != nullptr ? *text : std::string()));
    }

  private:
    std::vector<std::string>& journal_;
};

// Notes every achievement, analytics event and click as "kind:name[:key=value...]". The
// events and clicks go through the real analytics helper, so they carry the names it sends.
class RecordingReports : public AchievementLog, public platform::AnalyticsSink {
  public:
    explicit RecordingReports(engine::GameContext& context) : analytics(context, *this) {}

    void LogAchievement(const std::string& property, int value) override {
        entries.push_back("achievement:" + property + ":" + std::to_string(value));
    }
    // Apart from the entries: the home screen resets at every set-up.
    void ResetAchievementsWithTag(const std::string& tag) override { resetTags.push_back(tag); }
    void LogCustomEvent(const std::string& name,
                        const platform::AnalyticsParameters& parameters) override {
        std::string entry = "event:" + name;
        for (const auto& [key, value] : parameters) {
            entry += ":" + key + "=";
            // An int is written in decimal; whatever else the variant holds is read as a string,
            // and std::get throws if it is not one.
            entry += std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                        : std::get<std::string>(value);
        }
        entries.push_back(entry);
    }
    void LogNamedEvent(const std::string& name) override { entries.push_back("click:" + name); }
    std::string CheckDependencies() override { return "Available"; }
    bool IsSocialInitialized() const override { return true; }
    void InitializeSocial(std::function<void()> /*onInitialized*/) override {}
    void ReportAppActive() override {}

    AnalyticsHelper analytics;
    std::vector<std::string> entries;
    std::vector<std::string> resetTags;
};

struct ScreensFixture : ::testing::Test {
    // A power of two: 1/64 second is exact as a float, unlike 1/60, so adding up such steps brings
    // no rounding drift.
    static constexpr int kFramesPerSecond = 64;

    ScreensFixture() : host(Options()) {
        host.Context().Get<MessageBus>().Initialize();
        scenes.Initialize();
        for (Scenes scene : {Scenes::MainGame, Scenes::MessageBoxPopup, Scenes::DailyMissionsUI,
                             Scenes::SkinGameUI}) {
            stack.Register(std::string(GetName(scene)), [this](engine::GameContext& context) {
                return std::make_unique<RecordingScene>(context, journal);
            });
        }
        host.Context().Get<engine::Localization>().Load({
            {"Key", "English"},
            {"home_song_opened", "Play"},
            {"deficientstarunlocksongs", "{0} stars to unlock"},
            {"pu_exit_title", "Leave?"},
            {"tip_a", "First tip"},
            {"tip_b", "Second tip"},
        });
        ProgressionReports& progression = host.Context().Get<ProgressionReports>();
        progression.SetAchievements(&reports);
        progression.SetAnalytics(&reports.analytics);
        progression.SetClicks(&reports.analytics);
    }
    ~ScreensFixture() override {
        // Members are destroyed in reverse order, so reports goes before host. Clearing the three
        // pointers here keeps the progression from reaching a dead recorder while the host shuts
        // down.
        ProgressionReports& progression = host.Context().Get<ProgressionReports>();
        progression.SetAchievements(nullptr);
        progression.SetAnalytics(nullptr);
        progression.SetClicks(nullptr);
    }

    // A new player, loaded as the game's start does it.
    void StartPlayer(int diamonds = 0) {
        GameManager& manager = host.Context().Get<GameManager>();
        manager.Initialize();
        manager.ConnectProfile(Profile());
        Profile().Initialize();
        Profile().InitializeUserData();
        host.Context().Get<HighScoreManager>().Initialize();
        // Comes last, once the user data is initialised, so the requested balance is the one the
        // test starts from.
        Profile().SetCurrentDiamond(diamonds);
    }
    ProfileHelper& Profile() { return host.Context().Get<ProfileHelper>(); }
    // The song's best stars, which the star total follows.
    void SetStars(const std::string& storeID, int stars) {
        host.Context().Get<HighScoreManager>().UpdateHighScore(storeID, stars, ScoreType::Star);
    }
    int TotalStars() { return Profile().TotalStars(); }
    // Scans the loaded catalogue and returns the shared record itself, so a change made through it
    // is seen by whatever else holds the record. An unknown ID marks the test as failed and gives
    // null, which the caller must not dereference.
    SongRef Song(const std::string& storeID) {
        for (const SongRef& song : host.Context().Get<GameManager>().StoreData()->allSongs) {
            if (song->storeID == storeID) {
                return song;
            }
        }
        ADD_FAILURE() << "no song " << storeID;
        return nullptr;
    }
    static backends::headless::HeadlessHost::Options Options() {
        backends::headless::HeadlessHost::Options options;
        options.fps = static_cast<float>(kFramesPerSecond);
        return options;
    }

    // The catalogue the screens read, from the table's text.
    void SetCatalogue(std::string_view csv, int version = 1) {
        StoreDataModel store;
        // Text that does not parse ends this helper before the old catalogue is touched, but the
        // test itself runs on with the failure recorded.
        ASSERT_TRUE(GameManager::ParseStoreData(csv, store));
        store.version = version;
        host.Context().Get<GameManager>().StoreData() = std::move(store);
    }
    // Every text shown under the node (hidden widgets included: they may show later).
    static std::vector<std::string> TextsUnder(const engine::Node& node) {
        // Depth first: a label's own text comes before those of its children, and siblings keep
        // their order.
        std::vector<std::string> texts;
        if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
            texts.push_back(label->GetText());
        }
        for (const engine::Node* child : node.Children()) {
            for (std::string& text : TextsUnder(*child)) {
                texts.push_back(std::move(text));
            }
        }
        return texts;
    }
    static bool Shows(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Converts to whole frames, rounding down, and adds one so the span has surely passed: 1.0
    // gives 65 frames, 0.5 gives 33, and 0 still steps one.
    void Seconds(float seconds) {
        host.StepFrames(static_cast<int>(seconds * kFramesPerSecond) + 1);
    }

    // The order of these members matters: the host has to exist before reports, stack and scenes
    // take from its context, and the journal comes first so that it outlives the scenes the host
    // holds.
    std::vector<std::string> journal;
    backends::headless::HeadlessHost host;
    RecordingReports reports{host.Context()};
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
    SceneManager& scenes = host.Context().Get<SceneManager>();
};

// Ends with a line break, so a test appends its rows directly, each with thirteen fields in this
// order.
inline constexpr const char* kCatalogueHeader =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n";

}  // namespace vandor::keyfall
