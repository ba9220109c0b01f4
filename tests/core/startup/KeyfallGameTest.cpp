#include "core/startup/KeyfallGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/MidiPlayer.h"
#include "backends/headless/HeadlessHost.h"
#include "core/navigation/PopupButton.h"
#include "core/navigation/SceneManager.h"
#include "core/navigation/SceneNames.h"
#include "core/startup/AdsReadiness.h"
#include "core/startup/GameInitializer.h"
#include "core/startup/SplashScreenController.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "loading/SaveBinarySongDataSystem.h"
#include "progression/AchievementHelper.h"
#include "screens/achievements/AchievementListSceneController.h"
#include "screens/home/HomeSceneController.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;

class NeverReadyAds : public AdsReadiness {
  public:
    // With a constant no, a pause that waits for ads runs its full length instead of ending early.
    bool IsInitedAndIsLoaded() const override { return false; }
};

// The board and the continue popup as plain scenes that keep the text data they get.
class MatchStandIn : public engine::SceneController {
  public:
    // The list belongs to the fixture and is held by reference, so its entries outlive the scene
    // that wrote them.
    MatchStandIn(engine::GameContext& context, std::vector<std::string>& received)
        : SceneController(context), received_(received) {}

  protected:
    void OnReceiveData(const engine::SceneData& data) override {
        // Data that holds no string still leaves an entry, such as "MainGame:". A test can thus
        // tell a scene opened without text from one that never received data.
        const std::string* text = data.Get<std::string>();
        received_.push_back(SceneName() + ":" + (text != nullptr ? *text : std::string()));
    }

  private:
    std::vector<std::string>& received_;
};

// A frame of 1/64 s is exact in binary floating point, so frame counts map cleanly to seconds: 32
// frames are 0.5 s.
HeadlessHost::Options HostOptions() {
    HeadlessHost::Options options;
    options.fps = 64.0f;
    return options;
}

// The packaged game, from process start, on a headless device.
struct KeyfallGameTest : ::testing::Test {
    // TEST_F default-constructs its fixture, hence the default argument. The flag decides whether
    // the game gets the ads that are never ready or a null pointer.
    explicit KeyfallGameTest(bool adsNeverReady = false)
        : game(host.Context(), Options(adsNeverReady ? &never : nullptr)) {}

    KeyfallGame::Options Options(const AdsReadiness* ads) {
        KeyfallGame::Options options;
        options.ads = ads;
        // The callbacks keep a pointer to the fixture and write to matchData. That holds because
        // the game is a member declared after matchData, so it is destroyed first.
        options.registerMatchScenes = [this](engine::ScreenStack& scenes) {
            for (Scenes scene : {Scenes::MainGame, Scenes::ContinuePopup}) {
                scenes.Register(std::string(GetName(scene)), [this](engine::GameContext& context) {
                    return std::make_unique<MatchStandIn>(context, matchData);
                });
            }
        };
        return options;
    }

    // Runs frames until the game enters or `limit` seconds have passed; the
    // distinct progress texts the splash showed, in order.
    std::vector<std::string> RunUntilEntered(float limit) {
        // The limit is in game time, so a startup that hangs ends the loop after a fixed number of
        // frames, however fast the machine is.
        const float end = host.Clock().Time() + limit;
        while (!game.HasEntered() && host.Clock().Time() < end) {
            host.Step();
            // Noting after every frame keeps a text that shows for a single frame from being
            // missed.
            NoteProgress();
        }
        return progress;
    }
    void NoteProgress() {
        const SplashScreenController* splash = game.Splash();
        // There may be no splash yet, and a hidden progress label may hold a text the player does
        // not see; neither is recorded.
        if (splash == nullptr || !splash->Progress().ActiveInHierarchy()) {
            return;
        }
        const std::string& shown = splash->Progress().GetText();
        // Compares with the last entry alone, so repeats from frame to frame collapse, while a
        // text that came back later would be listed again and fail the order checks.
        if (progress.empty() || progress.back() != shown) {
            progress.push_back(shown);
        }
    }
    float Start() {
        const float start = host.Clock().Time();
        game.LoadFirstScene();
        // Records the text that is up before the first frame runs, as that frame could already
        // replace it.
        NoteProgress();
        return start;
    }

    std::vector<std::string> matchData;
    std::vector<std::string> progress;
    // Declaration order matters: the game is built from the host's context and may hold a pointer
    // to never, so both must come before it and outlive it.
    NeverReadyAds never;
    HeadlessHost host{HostOptions()};
    KeyfallGame game;
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
};

// Eight steps counted in eighths and rounded down: 1/8 is 12.5 and shows as 12%, 7/8 is 87.5 and
// shows as 87%.
const std::vector<std::string> kAllSteps = {"12%", "25%", "37%", "50%",
                                            "62%", "75%", "87%", "100%"};

TEST_F(KeyfallGameTest, StartsFromTheSplashAndOpensTheHomeScreenOnThePackagedData) {
    // Constructing the game opens nothing; the splash comes with LoadFirstScene.
    EXPECT_TRUE(stack.CurrentScreen().empty());
    const float start = Start();
    EXPECT_EQ(stack.CurrentScreen(), "SplashScreen");
    ASSERT_NE(game.Initializer(), nullptr);
    RunUntilEntered(10.0f);

    ASSERT_TRUE(game.HasEntered());
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    EXPECT_EQ(stack.Menu(), "MainMenu");
    EXPECT_EQ(host.Context().Get<SceneManager>().CurrentScene(), Scenes::HomeUI);
    // With the ads ready the steps overlap, so the 0.3 s polls see some of the
    // steps together; whatever shows is a whole step, in order, from 12% to 100%.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "12%");
    EXPECT_EQ(progress.back(), "100%");
    auto next = kAllSteps.begin();
    for (const std::string& shown : progress) {
        // The search resumes at the last match, so steps may be skipped but not reversed. With
        // 12%, 37%, 25% the last is not found after 37%, next becomes the end, and every later
        // text fails too.
        next = std::find(next, kAllSteps.end(), shown);
        EXPECT_NE(next, kAllSteps.end()) << shown << " is no step, or out of order";
    }
    // The Part's own waits only: versions 0.5 s, configuration 0.25 s, the last
    // steps' 0.25 s and the polls between them.
    const float took = host.Clock().Time() - start;
    // The three waits add up to 0.5 + 0.25 + 0.25 = 1.0 s, the lower bound; the polls between them
    // must fit in the second above it.
    EXPECT_GT(took, 1.0f);
    EXPECT_LT(took, 2.0f);

    // What the packaged data brought.
    const engine::Localization& texts = host.Context().Get<engine::Localization>();
    EXPECT_EQ(texts.Languages(), (std::vector<std::string>{"English", "Japanese", "Vietnamese"}));
    EXPECT_EQ(texts.CurrentLanguage(), "English");
    EXPECT_TRUE(host.Context().Get<ProfileHelper>().IsUserDataInitialized());
    // The home screen spawns its rows over the frames after its first one.
    host.StepFrames(3);
    auto* home = stack.FindAs<HomeSceneController>("HomeUI");
    ASSERT_NE(home, nullptr);
    // One row a song of the packaged catalogue, the sample song first.
    const auto& catalogue = host.Context().Get<GameManager>().StoreData();
    // These checks must stop the test, because the lines below dereference the optional and take
    // the front row.
    ASSERT_TRUE(catalogue.has_value());
    ASSERT_GT(catalogue->allSongs.size(), 1u);
    ASSERT_EQ(home->SongItems().size(), catalogue->allSongs.size());
    const SongItemView& row = *home->SongItems().front();
    EXPECT_EQ(row.Model()->storeID, "sample_ode");
    EXPECT_EQ(row.Title().GetText(), "Ode to Joy");
    EXPECT_TRUE(row.IsOpened());
}

TEST_F(KeyfallGameTest, ThePackagedAchievementsReachTheInertHelperAndTheListStaysEmpty) {
    // Must exist before Start, or messages logged while the game loads would be missed.
    engine::LogCapture log;
    Start();
    RunUntilEntered(10.0f);
    ASSERT_TRUE(game.HasEntered());
    GameManager& manager = host.Context().Get<GameManager>();
    // The text has to match the logged message word for word; if the message is reworded, change
    // it here as well, since an absent text passes.
    EXPECT_FALSE(log.Contains("Can't read achievement data from resource =.="));
    EXPECT_FALSE(manager.RawPropertiesData().empty());
    EXPECT_FALSE(manager.RawAchievementData().empty());
    // The raw texts above were loaded, yet the achievement manager stays uninitialized, which is
    // why the tabs below have no rows.
    EXPECT_FALSE(host.Context().Get<AchievementHelper>().Manager().IsInitialized());
    // The engine is set, so the player's record keeps its (empty) dumps.
    const std::optional<AchievementDumps> dumps = manager.DumpAchievements();
    // An empty optional and empty dumps are different results: here the record exists and both of
    // its strings are empty.
    ASSERT_TRUE(dumps.has_value());
    EXPECT_EQ(dumps->propertyValues, "");
    EXPECT_EQ(dumps->unlockedAndClaimed, "");

    host.Context().Get<SceneManager>().OpenScene(Scenes::AchievementListUI, {}, false);
    auto* list = stack.FindAs<AchievementListSceneController>("AchievementListUI");
    ASSERT_NE(list, nullptr);
    for (std::size_t tab = 0; tab < AchievementListSceneController::kTabCount; ++tab) {
        EXPECT_EQ(list->ListView(tab).List().PositionCount(), 0);
    }
}

TEST_F(KeyfallGameTest, EveryNamedSceneCanBeOpened) {
    for (std::int32_t number = 1; number < static_cast<std::int32_t>(Scenes::END); ++number) {
        const std::string_view name = SceneNames::GetSceneName(number);
        if (name != SceneNames::INVALID_SCENE && !name.empty()) {
            EXPECT_TRUE(stack.IsRegistered(name)) << name;
        }
    }
}

TEST_F(KeyfallGameTest, EveryStartupKeyHasATextInEachLanguage) {
    Start();
    // The check needs the packaged texts, which are available once the startup has run.
    RunUntilEntered(10.0f);
    engine::Localization& texts = host.Context().Get<engine::Localization>();
    const char* keys[] = {
        "er_download_version_failed",
        "er_download_config_failed",
        "er_download_storedata_failed",
        "er_download_ach_failed",
        "er_download_userdata_failed",
        "er_download_localization_failed",
        "maingame_downloading",
        "maingame_preparing",
        "er_download_song_failed",
        "er_parse_song_failed",
        "pu_continue_supportive1",
        "pu_continue_supportive2",
        "pu_exit_title",
        "pu_exit_btn_no",
        "pu_exit_btn_yes",
        "splash_retry",
    };
    for (const char* language : {"English", "Japanese", "Vietnamese"}) {
        ASSERT_TRUE(texts.SetLanguage(language));
        for (const char* key : keys) {
            EXPECT_TRUE(texts.HasKey(key)) << key;
            const std::string text = texts.Get(key);
            EXPECT_FALSE(text.empty()) << key << " in " << language;
            // A text equal to its key would put an identifier on the screen, so being non-empty is
            // not enough.
            EXPECT_NE(text, key) << key << " in " << language;
        }
    }
    // The supportive line is joined without spaces: the pieces carry them.
    ASSERT_TRUE(texts.SetLanguage("English"));
    EXPECT_EQ(texts.Get("pu_continue_supportive1") + "12" + texts.Get("pu_continue_supportive2"),
              "Only 12 more tiles to the next star!");
}

TEST_F(KeyfallGameTest, AButtonClickAfterStartupPlaysTheBackgroundSong) {
    Start();
    RunUntilEntered(10.0f);
    ASSERT_TRUE(game.HasEntered());
    MidiPlayer& piano = host.Context().Get<MidiPlayer>();
    ASSERT_FALSE(piano.QueueNoteData().empty());
    // Copied before the click, because playing may change the queue and the expectation must be
    // the chord that was next at that moment.
    const std::vector<int> firstChord = piano.QueueNoteData().front();

    // Drops sounds played during the startup, so the list compared below holds the click's own.
    host.Sound().ClearPlays();
    engine::Button button(host.Context().Get<engine::UiSystem>(), "btnLives");
    PopupButton lives(host.Context().Get<SceneManager>(), Scenes::LivesPopup);
    lives.BindTo(button);
    button.Click();

    EXPECT_EQ(stack.TopScene(), "LivesPopup");
    std::vector<std::string> played;
    for (const auto& play : host.Sound().Plays()) {
        played.push_back(play.name);
    }
    std::vector<std::string> expected;
    for (int note : firstChord) {
        // Each note of the chord is one sample named by its number: note 60 would be
        // "Piano/60.ogg". The order of the notes counts as well.
        expected.push_back("Piano/" + std::to_string(note) + ".ogg");
    }
    // Two empty lists would compare equal, so an empty chord has to fail by itself.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(played, expected);
}

TEST_F(KeyfallGameTest, TheSampleSongsRowOpensTheBoardThroughTheMatchScenes) {
    Start();
    RunUntilEntered(10.0f);
    ASSERT_TRUE(game.HasEntered());
    // The rows appear over the frames after the home screen's first one; without these steps there
    // may be no row to click.
    host.StepFrames(3);
    auto* home = stack.FindAs<HomeSceneController>("HomeUI");
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(home->SongItems().empty());
    home->SongItems().front()->Root().Click();

    // The click sets the level at once, before the board opens, so it can be checked without
    // stepping a frame.
    const auto& level = host.Context().Get<GameManager>().SessionData().currentLevel;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->songData->storeID, "sample_ode");
    // The packaged tile bundle is used only when its version is the catalogue's.
    const auto bundle = SaveBinarySongDataSystem::LoadTileDataFromResource(
        host.Context().Platform().resources, "sample_ode");
    ASSERT_TRUE(bundle.has_value());
    ASSERT_NE(bundle->songDataModel, nullptr);
    EXPECT_EQ(level->songData->version, bundle->songDataModel->version);
    EXPECT_EQ(level->songData->tickPerTile, bundle->songDataModel->tickPerTile);
    // Choosing a song also stops the background song from answering further button clicks.
    EXPECT_FALSE(host.Context().Get<MidiPlayer>().ShouldPlay());
    // The board opens after a delay; the extra 0.05 s, about three frames, keeps the check off the
    // exact boundary.
    host.RunFor(SceneManager::kMainGameDelay + 0.05f);
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
    // A single entry with no text shows that the board received data once and that it held no
    // string.
    EXPECT_EQ(matchData, (std::vector<std::string>{"MainGame:"}));
}

TEST_F(KeyfallGameTest, AUserDataFailureShowsTheMessageAndARetryRerunsOnlyThatStep) {
    Start();
    int loads = 0;
    bool fail = true;
    // Start has created the initializer and no frame has run, so the loader is in place before the
    // user data step asks for it. It captures fail by reference, which lets the test switch it to
    // success later.
    game.Initializer()->SetUserDataLoader([&](const std::function<void(bool)>& onDone) {
        ++loads;
        if (fail) {
            onDone(false);
        } else {
            host.Context().Get<ProfileHelper>().InitializeUserData(onDone);
        }
    });
    // This run is meant to use up its 6 s. A single load after that long also shows that the step
    // is not retried without the button.
    RunUntilEntered(6.0f);

    ASSERT_FALSE(game.HasEntered());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(stack.CurrentScreen(), "SplashScreen");
    SplashScreenController& splash = *game.Splash();
    // Seven of the eight steps are done: 7/8 is 87.5%, shown rounded down.
    EXPECT_EQ(splash.Progress().GetText(), "87%");
    EXPECT_TRUE(splash.Message().ActiveInHierarchy());
    EXPECT_EQ(splash.Message().GetText(), "Could not load your progress. Please try again.");
    EXPECT_FLOAT_EQ(splash.Message().Alpha(), 1.0f);
    EXPECT_TRUE(splash.RetryButton().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(splash.RetryButton().Alpha(), 1.0f);
    EXPECT_FALSE(splash.LoadingAnimation().ActiveInHierarchy());

    fail = false;
    const float retried = host.Clock().Time();
    splash.RetryButton().Click();
    // The button goes dead on the click itself, so a second tap during its fade-out cannot start
    // another retry.
    EXPECT_FALSE(splash.RetryButton().Interactable());
    EXPECT_TRUE(splash.LoadingAnimation().ActiveInHierarchy());
    RunUntilEntered(6.0f);

    ASSERT_TRUE(game.HasEntered());
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    EXPECT_EQ(progress.back(), "100%");
    // ActiveSelf reads the widget's own flag. ActiveInHierarchy would also be false under a hidden
    // parent and so prove less.
    EXPECT_FALSE(splash.Message().ActiveSelf());
    EXPECT_FALSE(splash.RetryButton().ActiveSelf());
    // Only the user data step again: its 0.25 s and the enter poll, not the
    // versions step's 0.5 s.
    EXPECT_LT(host.Clock().Time() - retried, 0.8f);
}

// Exists because TEST_F passes no arguments to a fixture; this type supplies the flag.
struct KeyfallGameSlowAdsTest : KeyfallGameTest {
    KeyfallGameSlowAdsTest() : KeyfallGameTest(true) {}
};

TEST_F(KeyfallGameSlowAdsTest, AdsThatNeverLoadHoldEveryStepForItsFullPauseAndShowEachOnItsOwn) {
    const float start = Start();
    RunUntilEntered(40.0f);

    ASSERT_TRUE(game.HasEntered());
    // Each pause lasts its 2 s, so every step shows on its own.
    EXPECT_EQ(progress, kAllSteps);
    // Six pauses of 2 s come before the game state is ready (the seventh, after
    // it, is the initializer's own test's business).
    const float entered = host.Clock().Time() - start;
    EXPECT_GT(entered, 12.0f + 0.9f);
    // Each of the six pauses may overrun by one 0.1 s poll, which gives the 0.6 s; the last 2 s
    // cover the ordinary startup. The entry thus falls between 12.9 and 14.6 s.
    EXPECT_LT(entered, 12.0f + 0.6f + 2.0f);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
}

// The game's own advertising and analytics helpers, with advertising switched on: the
// startup waits for the splash interstitial, entering shows it once, and the app has
// reported itself active and its screens by name.
TEST(KeyfallGameAds, WithAdvertisingOnEnteringShowsTheSplashInterstitialOnce) {
    HeadlessHost host{HostOptions()};
    // Scripted before the game is built, so that its first request for this unit already meets the
    // script.
    host.PrimaryAds().ScriptUnit("splash-unit", {3.0f, true});
    // The ads pointer stays unset, so readiness comes from the game's own advertising helper,
    // configured below.
    KeyfallGame::Options options;
    options.adSettings.enabled = true;
    options.adSettings.splashAndroid = "splash-unit";
    options.adSettings.interestialAndroid = "inter-unit";
    options.adSettings.rewardVideoAndroid = "video-unit";
    KeyfallGame game(host.Context(), options);
    game.LoadFirstScene();
    const float end = host.Clock().Time() + 20.0f;
    while (!game.HasEntered() && host.Clock().Time() < end) {
        host.Step();
    }
    ASSERT_TRUE(game.HasEntered());
    // Leaves half a second after entering, in which a second or a wrong ad would show up in the
    // counts.
    host.RunFor(0.5f);
    EXPECT_EQ(host.PrimaryAds().ShowsOf("splash-unit"), 1);
    EXPECT_EQ(host.PrimaryAds().ShowsOf("inter-unit"), 0) << "the splash had its own ad";
    EXPECT_GE(host.Analytics().activations, 1);
    const auto& sent = host.Analytics().customEvents;
    const auto opened = [&sent](const std::string& scene) {
        return std::any_of(sent.begin(), sent.end(), [&scene](const auto& event) {
            // Compares the whole parameter map, so an event with an extra parameter would not
            // count as a match.
            return event.name == "Open Scene" &&
                   event.parameters == platform::AnalyticsParameters{{"Scene name", scene}};
        });
    };
    EXPECT_TRUE(opened("SplashScreen"));
    EXPECT_TRUE(opened("HomeUI"));
}

using SplashTest = KeyfallGameTest;
// Must equal the fps in HostOptions, or the frame counts below no longer stand for the durations
// they are meant to cover.
constexpr int kFramesPerSecond = 64;

TEST_F(SplashTest, ShowsTheProgressAsWholePercents) {
    Start();
    SplashScreenController& splash = *game.Splash();
    // Eighths are exact as floats, so the halves test the rounding itself: 0.375 gives 37.5 and
    // must show 37%, not 38%.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0%"},  {0.125f, "12%"}, {0.375f, "37%"},
        {0.5f, "50%"}, {0.875f, "87%"}, {1.0f, "100%"},
    };
    for (const auto& [progressValue, expected] : cases) {
        // The label follows the call directly; no frame has to pass.
        splash.UpdateLoadProgress(progressValue);
        EXPECT_EQ(splash.Progress().GetText(), expected) << progressValue;
    }
}

TEST_F(SplashTest, MessageAndRetryButtonFadeInAndOutAndHideTheLoadingAnimation) {
    Start();
    SplashScreenController& splash = *game.Splash();
    EXPECT_TRUE(splash.LoadingContainer().ActiveInHierarchy());
    EXPECT_TRUE(splash.LoadingAnimation().ActiveInHierarchy());
    EXPECT_FALSE(splash.Message().ActiveSelf());
    EXPECT_FALSE(splash.RetryButton().ActiveSelf());
    EXPECT_FALSE(splash.LanguageOptions().ActiveSelf());

    splash.ShowMessage("Something went wrong");
    splash.ShowRetryButton();
    EXPECT_EQ(splash.Message().GetText(), "Something went wrong");
    EXPECT_TRUE(splash.Message().ActiveInHierarchy());
    // Both widgets are active at once but start fully transparent; the alpha rises with the frames
    // that follow.
    EXPECT_FLOAT_EQ(splash.Message().Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(splash.RetryButton().Alpha(), 0.0f);
    EXPECT_FALSE(splash.LoadingAnimation().ActiveInHierarchy());
    // 16 frames are 0.25 s. Half the alpha at this point and all of it after another 16 means a
    // fade-in of 0.5 s.
    host.StepFrames(kFramesPerSecond / 4);
    EXPECT_NEAR(splash.Message().Alpha(), 0.5f, 0.05f);
    EXPECT_NEAR(splash.RetryButton().Alpha(), 0.5f, 0.05f);
    host.StepFrames(kFramesPerSecond / 4);
    EXPECT_FLOAT_EQ(splash.Message().Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(splash.RetryButton().Alpha(), 1.0f);

    splash.HideMessage();
    splash.HideRetryButton();
    EXPECT_TRUE(splash.LoadingAnimation().ActiveInHierarchy());
    // Fading out is twice as fast: 8 frames, 0.125 s, already bring the alpha down to a half.
    host.StepFrames(kFramesPerSecond / 8);
    EXPECT_NEAR(splash.Message().Alpha(), 0.5f, 0.05f);
    // The widget has to stay active while it fades, or the fade would not be seen.
    EXPECT_TRUE(splash.Message().ActiveSelf());
    // The other half of the fade plus one spare frame, in which its end can switch the widgets
    // off.
    host.StepFrames(kFramesPerSecond / 8 + 1);
    EXPECT_FALSE(splash.Message().ActiveSelf());
    EXPECT_FALSE(splash.RetryButton().ActiveSelf());

    // A message shown while the last one fades out stays.
    splash.ShowMessage("first");
    host.StepFrames(kFramesPerSecond / 2);
    splash.HideMessage();
    // Two frames into a fade-out of about 16, so the next message arrives while the old one is
    // still leaving.
    host.StepFrames(2);
    splash.ShowMessage("second");
    // A full second is far longer than the interrupted fade-out had left, so a hide still pending
    // would have switched the message off by now.
    host.StepFrames(kFramesPerSecond);
    EXPECT_TRUE(splash.Message().ActiveSelf());
    EXPECT_FLOAT_EQ(splash.Message().Alpha(), 1.0f);
}

TEST_F(SplashTest, LanguageOptionsSelectTheToggledLanguageAndConfirm) {
    Start();
    // The texts must be loaded before a language can be selected. The splash controller remains
    // usable after the home screen has opened.
    RunUntilEntered(10.0f);
    ASSERT_TRUE(game.HasEntered());
    SplashScreenController& splash = *game.Splash();
    int confirmed = 0;
    splash.OnLanguageConfirmed = [&] { ++confirmed; };
    engine::Localization& texts = host.Context().Get<engine::Localization>();

    // Opening the options with a language also selects it: its toggle goes on and the game's texts
    // switch, with no tap needed.
    splash.ShowLanguageOptions("Japanese");
    EXPECT_TRUE(splash.LanguageOptions().ActiveSelf());
    ASSERT_NE(splash.LanguageToggle("Japanese"), nullptr);
    EXPECT_TRUE(splash.LanguageToggle("Japanese")->IsOn());
    EXPECT_EQ(texts.CurrentLanguage(), "Japanese");
    EXPECT_EQ(splash.LanguageToggle("Japanese")->Name(), "ToggleJapanese");

    splash.LanguageToggle("Vietnamese")->Tap();
    EXPECT_EQ(texts.CurrentLanguage(), "Vietnamese");
    // The toggles exclude one another, so turning Vietnamese on turns Japanese off.
    EXPECT_FALSE(splash.LanguageToggle("Japanese")->IsOn());
    EXPECT_EQ(texts.Get("pu_exit_btn_yes"), "Thoát");
    // No toggle for a language the game does not have: the one on stays.
    splash.ShowLanguageOptions("French");
    EXPECT_TRUE(splash.LanguageToggle("Vietnamese")->IsOn());

    splash.ConfirmLanguageButton().Click();
    // Stops two frames short of the tween's length; the three frames after it end one frame past.
    // The confirmation therefore has to come from the end of the tween, not from the click.
    host.StepFrames(static_cast<int>(SplashScreenController::kLanguageTween * kFramesPerSecond) -
                    2);
    EXPECT_EQ(confirmed, 0);
    host.StepFrames(3);
    EXPECT_EQ(confirmed, 1);
    // By the time the callback has run, the panel has also been switched off.
    EXPECT_FALSE(splash.LanguageOptions().ActiveSelf());
}

}  // namespace
}  // namespace vandor::keyfall
