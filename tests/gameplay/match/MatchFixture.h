#pragma once

// A headless game with the match scenes registered through their services, plain
// recording scenes for the screens the match opens, a new player and a small
// table of texts; helpers to tap the start tile and to lose a run.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/MidiPlayer.h"
#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/Scenes.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"
#include "gameplay/BoardTestSupport.h"
#include "gameplay/RecordingServices.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/match/ContinuePopUpController.h"
#include "gameplay/match/MainGameSceneController.h"
#include "gameplay/match/MatchScenes.h"
#include "gameplay/ports/SkinSelection.h"
#include "gameplay/run/Counter.h"

namespace vandor::keyfall {

// Notes what each opening hands over: "<scene> <text>", "<scene> game" for the
// game screen, "<scene> none".
class RecordingScreen : public engine::SceneController {
  public:
    RecordingScreen(engine::GameContext& context, std::vector<std::string>& journal)
        : SceneController(context), journal_(journal) {}

  protected:
    void OnReceiveData(const engine::SceneData& data) override {
        std::string what = "none";
        if (data.Holds<std::string>()) {
            what = *data.Get<std::string>();
        } else if (data.Holds<MainGameSceneController*>()) {
            what = "game";
        }
        journal_.push_back(SceneName() + " " + what);
    }

  private:
    std::vector<std::string>& journal_;
};

// Answers each request with the next scripted answer (the last one repeats);
// without one, the callback is kept for the test to call.
class ScriptedVideo : public RewardedVideo {
  public:
    void UserChoseToWatchAd(std::function<void(bool earned)> callback) override {
        ++asked;
        pending = std::move(callback);
    }
    void Answer(bool earned) {
        auto callback = std::exchange(pending, nullptr);
        ASSERT_TRUE(callback) << "no video was asked for";
        callback(earned);
    }

    int asked = 0;
    std::function<void(bool)> pending;
};

struct MatchHarness {
    static constexpr float kFrame = 1.0f / 64.0f;
    static constexpr int kPrice = 10;
    static constexpr const char* kSongUrl = "http://songs.test/match_song.mid";

    MatchHarness() : host(Options()) {
        engine::GameContext& context = host.Context();
        context.Get<MessageBus>().Initialize();
        GameManager& game = context.Get<GameManager>();
        game.Initialize();
        game.ConnectProfile(Profile());
        Profile().Initialize();
        Profile().InitializeUserData();
        context.Get<engine::Localization>().Load({
            {"key", "en"},
            {"maingame_downloading", "Downloading"},
            {"maingame_preparing", "Preparing"},
            {"er_download_song_failed", "Download failed"},
            {"er_parse_song_failed", "Song cannot be read"},
            {"pu_continue_supportive1", "Only "},
            {"pu_continue_supportive2", " tiles to the next star"},
        });
        RegisterMatchScenes(stack, Services());
        for (Scenes scene : {Scenes::HomeUI, Scenes::ResultUI, Scenes::SongList}) {
            stack.Register(std::string(GetName(scene)), [this](engine::GameContext& c) {
                return std::make_unique<RecordingScreen>(c, journal);
            });
        }
        context.Get<SceneManager>().Initialize();
        bundles[Song()->storeID] = Bundle(testing::Singles(40), 2);
    }
    // The scenes go before the managers their board made after the stack (the hit
    // tester, the stage...); the navigation, which listens to the stack, before them.
    ~MatchHarness() {
        host.Context().Destroy<SceneManager>();
        host.Context().Destroy<engine::ScreenStack>();
    }

    static backends::headless::HeadlessHost::Options Options() {
        backends::headless::HeadlessHost::Options options;
        options.fps = 64.0f;
        return options;
    }
    static GameConfigModel Config() {
        GameConfigModel config;
        config.maxContinuePerGame = 1;
        config.startingPriceToContinue = kPrice;
        return config;
    }
    MatchServices Services() {
        return {{achievements, analytics, highScores, skins, config},
                video,
                7,
                [this](const std::string& storeID) -> std::optional<SongTileData> {
                    ++bundleLookups;
                    auto it = bundles.find(storeID);
                    if (it == bundles.end()) {
                        return std::nullopt;
                    }
                    return it->second;
                }};
    }

    // The catalogue's entry of the song (version 2).
    std::shared_ptr<SongDataModel> Song() {
        if (!song) {
            song = testing::TestSong("Match Song", "match_song");
            song->songURL = kSongUrl;
        }
        return song;
    }
    SongTileData Bundle(std::vector<TileData> tiles, int version) {
        SongTileData bundle =
            testing::BundleOf(std::make_shared<SongDataModel>(*Song()), std::move(tiles));
        bundle.songDataModel->version = version;
        return bundle;
    }
    // What a song row does: a new level of the song in the per-play record.
    void ChooseSong(std::shared_ptr<SongDataModel> chosen = nullptr) {
        auto level = std::make_shared<LevelDataModel>();
        level->songData = chosen ? std::move(chosen) : Song();
        Session().currentLevel = std::move(level);
    }
    // Opens the game screen through the navigation, whose own wait ends on the
    // frame the screen opens; returns on that frame.
    MainGameSceneController& OpenGame(std::string command = {}) {
        const std::string before = stack.CurrentScreen();
        if (command.empty()) {
            Navigation().OpenScene(Scenes::MainGame);
        } else {
            Navigation().OpenScene(Scenes::MainGame, std::move(command));
        }
        for (int frame = 0; frame < 40 && !(stack.CurrentScreen() == "MainGame" &&
                                            Game()->IsActive() && before != "MainGame");
             ++frame) {
            host.Step();
        }
        EXPECT_EQ(stack.CurrentScreen(), "MainGame");
        return *Game();
    }
    // Steps until the run is prepared; the frames it took.
    int UntilReady(int maxFrames = 400) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (Game()->CurrentState() == UIState::TransitioningToGamePlay) {
                return frame;
            }
            host.Step();
        }
        ADD_FAILURE() << "the run was not prepared";
        return maxFrames;
    }
    void TapStart() {
        InGameUIController& board = Board();
        NoteStart& start = board.StartObj();
        for (int frame = 0; frame < 200 && !start.IsClickable(); ++frame) {
            host.Step();
        }
        ASSERT_TRUE(start.IsClickable());
        const engine::Vec2 pixel = board.BoardToScreen({start.BoardX() + 136.0f, 240.0f});
        host.Input().Set({{0, platform::TouchPhase::Began, pixel.x, pixel.y}});
        host.Step();
        host.Input().Set({{0, platform::TouchPhase::Ended, pixel.x, pixel.y}});
        host.Step();
        host.Input().Clear();
    }
    // Taps the start tile and lets the first tile pass; steps until the game over
    // sequence has ended.
    void LoseRun() {
        TapStart();
        for (int frame = 0; frame < 640; ++frame) {
            host.Step();
            if (Game()->Gameplay().CurrentGameStage() == GameState::GameOver &&
                !Board().GameOverSequenceRunning() &&
                (stack.IsOpen("ContinuePopup") || !journal.empty())) {
                return;
            }
        }
    }
    // A lost run with the continue popup open; the run had reached `stars`.
    void LoseWithPopup(int stars = 0) {
        ChooseSong();
        OpenGame();
        UntilReady();
        if (stars > 0) {
            host.Context().Get<Counter>().Count(Counter::KeyStar, stars);
        }
        LoseRun();
        ASSERT_TRUE(stack.IsOpen("ContinuePopup"));
    }
    void RunFor(float seconds) { host.RunFor(seconds); }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    MainGameSceneController* Game() { return stack.FindAs<MainGameSceneController>("MainGame"); }
    ContinuePopUpController* Popup() {
        return stack.FindAs<ContinuePopUpController>("ContinuePopup");
    }
    InGameUIController& Board() { return host.Context().Get<InGameUIController>(); }
    ProfileHelper& Profile() { return host.Context().Get<ProfileHelper>(); }
    SessionDataModel& Session() { return host.Context().Get<GameManager>().SessionData(); }
    SceneManager& Navigation() { return host.Context().Get<SceneManager>(); }
    int Lives() { return Profile().CurrentLife(); }

    // Before the host: the scenes refer to them until it goes.
    std::vector<std::string> journal;
    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    FixedHighScores highScores;
    FixedSkinSelection skins;
    GameConfigModel config = Config();
    ScriptedVideo video;
    std::map<std::string, SongTileData> bundles;
    int bundleLookups = 0;
    std::shared_ptr<SongDataModel> song;
    backends::headless::HeadlessHost host;
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
};

struct MatchFixture : ::testing::Test, MatchHarness {};

}  // namespace vandor::keyfall
