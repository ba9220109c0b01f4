// Navigation: the three ways a screen opens, popups and closing, the menu bars
// per screen, the rating request and the exit confirmation.

#include "core/navigation/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MessageBus.h"
#include "core/navigation/NavigationFixture.h"
#include "data/GameConfigModel.h"
#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"

namespace vandor::keyfall {
namespace {

// Starts the manager in the initializer list, after the base fixture has built the host and
// registered the scenes.
struct SceneManagerTest : NavigationFixture {
    SceneManagerTest() : manager(StartManager()) {}

    // Opens the screen at once and lets its first frame pass.
    void Settle(Scenes scene) {
        manager.OpenScene(scene, {}, false);
        Frames(1);
        // Throws away the journal entry of this opening, so that a test sees only what its own
        // steps caused.
        Take();
    }

    SceneManager& manager;
};

TEST_F(SceneManagerTest, AnImmediateChangeOpensTheScreenWithItsDataAndRemembersThePrevious) {
    // ScenesManager is the value before a screen has opened, and so it also becomes the first
    // BeforeScene.
    EXPECT_EQ(manager.CurrentScene(), Scenes::ScenesManager);
    // Set to false beforehand, so that true afterwards can only come from OpenScene.
    host.Context().Get<MidiPlayer>().SetShouldPlay(false);

    manager.OpenScene(Scenes::HomeUI, 4, false);
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    EXPECT_EQ(Take(), Journal{"HomeUI data 4"});
    EXPECT_EQ(manager.CurrentScene(), Scenes::HomeUI);
    EXPECT_EQ(manager.BeforeScene(), Scenes::ScenesManager);
    EXPECT_EQ(manager.LastOpenSceneName(), "HomeUI");
    EXPECT_TRUE(ShouldPlay()) << "the button chords sound on every screen but the board";

    manager.OpenScene(Scenes::SongList, {}, false);
    EXPECT_EQ(manager.BeforeScene(), Scenes::HomeUI);
    EXPECT_EQ(analytics.opened, (std::vector<std::string>{"HomeUI", "SongList"}));
    EXPECT_EQ(ads.shown, 0);
}

// Asking for the screen already shown sets the chord switch again and leaves data, history,
// analytics and the change event untouched.
TEST_F(SceneManagerTest, TheCurrentScreenOnlySwitchesThePianoChords) {
    struct Case {
        Scenes current;
        bool shouldPlay;
    };
    for (const Case& c : {Case{Scenes::HomeUI, true}, Case{Scenes::MainGame, false}}) {
        SCOPED_TRACE(std::string(GetName(c.current)));
        if (c.current == Scenes::MainGame) {
            manager.OpenScene(Scenes::MainGame);
            // The board opens after a 0.3 s wait, which ends on frame 20 (0.3125 s); 21 frames
            // leave one to spare.
            Frames(21);
        } else {
            Settle(c.current);
        }
        Take();
        const auto logged = analytics.opened.size();
        const Scenes before = manager.BeforeScene();
        int changes = 0;
        const auto token = manager.OnSceneChange().Subscribe([&](Scenes) { ++changes; });
        // Sets the opposite of the expected value, so the check fails unless OpenScene writes the
        // switch.
        host.Context().Get<MidiPlayer>().SetShouldPlay(!c.shouldPlay);

        manager.OpenScene(c.current, 9, true);
        // 30 frames are 0.46875 s, longer than both the leaving animation and the board's wait, so
        // a change wrongly started would show by now.
        Frames(30);
        EXPECT_EQ(ShouldPlay(), c.shouldPlay);
        EXPECT_EQ(Take(), Journal{}) << "the screen gets no new data";
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(analytics.opened.size(), logged);
        EXPECT_EQ(manager.BeforeScene(), before);
        EXPECT_TRUE(manager.CanChangeScene());
        // The callback refers to a counter that ends with this pass of the loop, so it must be
        // removed before the next one.
        manager.OnSceneChange().Unsubscribe(token);
    }
}

TEST_F(SceneManagerTest, AnAnimatedChangeWarnsTheScreensThenOpensAfterTheirAnimation) {
    Settle(Scenes::HomeUI);
    std::vector<Scenes> warned;
    // The screens get this event while the old one is still current, which gives them time to play
    // their leaving animation.
    manager.OnSceneChange().Subscribe([&](Scenes scene) {
        warned.push_back(scene);
        EXPECT_EQ(stack.CurrentScreen(), "HomeUI") << "raised before the change";
    });

    manager.OpenScene(Scenes::SongList, 3, true);
    EXPECT_EQ(warned, std::vector<Scenes>{Scenes::SongList});
    EXPECT_FALSE(manager.CanChangeScene());
    EXPECT_TRUE(ShouldPlay());
    Frames(8);  // 0.125 s
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    EXPECT_EQ(manager.CurrentScene(), Scenes::HomeUI);

    // The wait of 0.135 s is 8.64 frames, so it ends on the ninth.
    Frames(1);  // 0.140625 s
    EXPECT_EQ(stack.CurrentScreen(), "SongList");
    EXPECT_EQ(Take(), Journal{"SongList data 3"});
    EXPECT_EQ(manager.BeforeScene(), Scenes::HomeUI);
    EXPECT_TRUE(manager.CanChangeScene());
}

// While one animated change is pending, another is dropped and not queued: it raises no event and
// its data is lost.
TEST_F(SceneManagerTest, ASecondAnimatedChangeDuringTheFirstIsIgnored) {
    Settle(Scenes::HomeUI);
    int warnings = 0;
    manager.OnSceneChange().Subscribe([&](Scenes) { ++warnings; });

    manager.OpenScene(Scenes::SongList, 1, true);
    Frames(4);
    // Four frames are 0.0625 s, about halfway through the first change.
    manager.OpenScene(Scenes::SettingUI, 2, true);
    Frames(20);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(stack.CurrentScreen(), "SongList");
    EXPECT_EQ(Take(), Journal{"SongList data 1"});

    // Repeats the dropped request to show that the block ends with the first change.
    manager.OpenScene(Scenes::SettingUI, 2, true);
    Frames(9);
    EXPECT_EQ(stack.CurrentScreen(), "SettingUI") << "the next change after it is taken";
}

// The board takes its own path: the animation flag passed as true has no effect, and a fixed wait
// gives the song's announcement time to go out first.
TEST_F(SceneManagerTest, TheBoardOpensAfterItsSongIsAnnouncedWithoutTheLeavingAnimation) {
    Settle(Scenes::SongList);
    int announced = 0;
    host.Context().Get<MessageBus>().Subscribe(
        MessageBusType::PlaySongAction,
        MessageHandler::For<MessageBusType::PlaySongAction>([&] { ++announced; }));
    int warnings = 0;
    manager.OnSceneChange().Subscribe([&](Scenes) { ++warnings; });

    manager.OpenScene(Scenes::MainGame, 12, true);
    EXPECT_FALSE(ShouldPlay()) << "the board's taps play the song, not the chords";
    // The board's wait does not count as an animated change, so it does not close the gate.
    EXPECT_TRUE(manager.CanChangeScene());
    // The announcement reaches its subscribers within one frame, well before the board opens.
    Frames(1);
    EXPECT_EQ(announced, 1);
    Frames(18);  // 0.296875 s
    EXPECT_EQ(stack.CurrentScreen(), "SongList");

    Frames(1);  // 0.3125 s
    EXPECT_EQ(stack.CurrentScreen(), "MainGame");
    EXPECT_EQ(Take(), Journal{"MainGame data 12"});
    EXPECT_EQ(manager.CurrentScene(), Scenes::MainGame);
    EXPECT_EQ(manager.BeforeScene(), Scenes::SongList);
    EXPECT_EQ(warnings, 0);
    // Opening the board must not announce the song a second time.
    EXPECT_EQ(announced, 1);

    manager.OpenScene(Scenes::ResultUI, {}, false);
    EXPECT_TRUE(ShouldPlay());
}

// A new request replaces the pending one, with its data, and restarts the wait.
TEST_F(SceneManagerTest, ASecondBoardRequestDuringTheWaitOpensTheBoardOnceWithItsData) {
    Settle(Scenes::SongList);
    manager.OpenScene(Scenes::MainGame, 1, false);
    Frames(10);
    manager.OpenScene(Scenes::MainGame, 2, false);
    // 29 frames have passed since the first request, which alone would have opened the board on
    // frame 20, but only 19 since the second.
    Frames(19);
    EXPECT_EQ(stack.CurrentScreen(), "SongList") << "the wait starts again";
    Frames(1);
    EXPECT_EQ(Take(), Journal{"MainGame data 2"});
    // Leaves time for a second opening to show if the replaced request were still pending.
    Frames(30);
    EXPECT_EQ(Take(), Journal{});
    EXPECT_EQ(manager.BeforeScene(), Scenes::SongList) << "not the board itself";
}

// A popup changes the top scene and the last opened name but not the current screen, so code that
// asks for CurrentScene still gets the screen below.
TEST_F(SceneManagerTest, PopupsStayAboveTheCurrentScreenAndCloseTopFirst) {
    Settle(Scenes::HomeUI);
    manager.OpenPopup(Scenes::LivesPopup, 5);
    EXPECT_EQ(Take(), Journal{"LivesPopup data 5"});
    EXPECT_EQ(stack.TopScene(), "LivesPopup");
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    EXPECT_EQ(manager.CurrentScene(), Scenes::HomeUI);
    EXPECT_EQ(manager.LastOpenSceneName(), "LivesPopup");
    EXPECT_EQ(analytics.opened.back(), "LivesPopup");

    manager.CloseScene();
    EXPECT_EQ(stack.TopScene(), "HomeUI");
    // The top scene changes at once, but the name follows only when the stack has finished the
    // close, one frame later here.
    Frames(1);
    EXPECT_EQ(manager.LastOpenSceneName(), "HomeUI") << "focus returns once the close is done";
    // With no popup left, CloseScene closes the screen itself and the stack is empty.
    manager.CloseScene();
    EXPECT_EQ(stack.TopScene(), "");
}

TEST_F(SceneManagerTest, AnUnknownSceneIsLoggedAndTheCurrentScreenStays) {
    Settle(Scenes::HomeUI);
    engine::LogCapture log;
    // Three ways to be unknown: a named scene that the fixture does not register, the END value,
    // and a bare number cast to the enum.
    for (Scenes unknown : {Scenes::SkinGameUI, Scenes::END, static_cast<Scenes>(18)}) {
        manager.OpenScene(unknown, {}, false);
        manager.OpenScene(unknown, {}, true);
        // Lets the animated attempt run out; its failure comes after the 0.135 s wait, not in the
        // call.
        Frames(10);
        manager.OpenPopup(unknown);
    }
    // Three values times three attempts (at once, animated, popup) make nine lines.
    EXPECT_EQ(log.Count("the screen stack does not know it"), 9u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot open scene SkinGameUI (7)"));
    EXPECT_TRUE(log.Contains("Cannot open scene InvalidScene (25)"));
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    EXPECT_EQ(manager.CurrentScene(), Scenes::HomeUI);
    EXPECT_EQ(manager.BeforeScene(), Scenes::ScenesManager);
    // Failed openings must not be logged as opened; the one entry comes from Settle.
    EXPECT_EQ(analytics.opened, std::vector<std::string>{"HomeUI"});
    EXPECT_TRUE(manager.CanChangeScene()) << "a failed animated change frees the next one";
}

// Loading the menu scene and registering the menu layer are separate steps, and bar states are
// sent only after the second.
TEST_F(SceneManagerTest, TheMenuLayerLoadsByNameAndItsBarsFollowEachScreen) {
    manager.LoadMenu();
    EXPECT_EQ(stack.Menu(), "MainMenu");

    Settle(Scenes::SettingUI);
    EXPECT_TRUE(menu.states.empty()) << "nothing to set before the menu registers";
    manager.RegisterMenu(menu);
    EXPECT_TRUE(manager.IsMenuReady());

    struct Case {
        Scenes scene;
        MainMenuState state;
    };
    const Case cases[] = {
        {Scenes::HomeUI, MainMenuState::ShowAll},
        {Scenes::SongList, MainMenuState::ShowAll},
        {Scenes::SettingUI, MainMenuState::ShowAll},
        {Scenes::AchievementListUI, MainMenuState::ShowAll},
        {Scenes::ResultUI, MainMenuState::ShowTopBar},
        {Scenes::MainGame, MainMenuState::HideAll},
    };
    // The order matters: each row must differ from the screen before it, as reopening the current
    // screen would send no state. SettingUI is open when the loop starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetName(c.scene)));
        menu.states.clear();
        menu.toggles.clear();
        manager.OpenScene(c.scene, {}, false);
        Frames(20);  // the board always waits for its song
        // Exactly one state per opening; a repeated call would make the list longer and fail.
        EXPECT_EQ(menu.states, std::vector<MainMenuState>{c.state});
        EXPECT_EQ(menu.toggles, std::vector<Scenes>{c.scene}) << "the toggles see the new screen";
    }

    menu.states.clear();
    manager.OpenScene(Scenes::DailyMissionsUI, {}, false);
    manager.OpenPopup(Scenes::LivesPopup);
    EXPECT_TRUE(menu.states.empty()) << "screens without bars of their own keep the last ones";
}

TEST_F(SceneManagerTest, TheResultScreenShowsAnAdvertisement) {
    Settle(Scenes::HomeUI);
    EXPECT_EQ(ads.shown, 0);
    manager.OpenScene(Scenes::ResultUI, {}, false);
    EXPECT_EQ(ads.shown, 1);
    manager.SetAds(nullptr);
    // Leaves the result screen first, because opening it while it is current would be no new
    // opening and prove nothing.
    manager.OpenScene(Scenes::HomeUI, {}, false);
    manager.OpenScene(Scenes::ResultUI, {}, false);
    // 200 frames are 3.125 s, so work that the result screen puts off also runs without the
    // service.
    Frames(200);
    EXPECT_EQ(ads.shown, 1) << "without an advertising service, no advertisement and no fault";
}

// Asking for the cover and showing it are separate: the request counts at once, the cover appears
// later.
TEST_F(SceneManagerTest, TheLoadingCoverShowsAfterItsDelayUntilHidden) {
    manager.SetLoadingVisible(true);
    EXPECT_TRUE(stack.Loading().IsRequested());
    // 31 frames are 0.484375 s and 33 are 0.515625 s, so the delay must end between the two.
    Frames(31);
    EXPECT_FALSE(stack.Loading().IsVisible()) << "quick work never shows it";
    Frames(2);
    ASSERT_TRUE(stack.Loading().IsVisible());
    EXPECT_FLOAT_EQ(stack.Loading().Cover().Sprite()->color.a, 0.6f);
    Frames(600);
    EXPECT_TRUE(stack.Loading().IsVisible()) << "no time-out";

    // Hiding needs no frame to pass, unlike showing.
    manager.SetLoadingVisible(false);
    EXPECT_FALSE(stack.Loading().IsRequested());
    EXPECT_FALSE(stack.Loading().IsVisible());
}

// The rating request comes on the n-th result screen of a process, 1.5 s after it opens.
struct RatingTest : NavigationFixture {
    // Replaces the whole configuration with defaults plus this one value. Call it before the first
    // result screen, since the manager reads the condition when it first needs it.
    void SetConfiguredCondition(int condition) {
        GameConfigModel config;
        config.ratingCondition = condition;
        host.Context().Get<GameManager>().GameConfigs() = config;
    }
    // A new process: a fresh manager on the same preferences.
    SceneManager& Restart() {
        // Get in StartManager then creates a new manager, while the preferences live on in the
        // host. References to the old manager are invalid after this call.
        host.Context().Destroy<SceneManager>();
        return StartManager();
    }
    // One run's end: the result screen for two seconds, then back home.
    bool ResultScreenAsksForRating(SceneManager& manager) {
        manager.OpenScene(Scenes::ResultUI, {}, false);
        // Two seconds outlast the 1.5 s delay, so a request that is due is open by now.
        host.RunFor(2.0f);
        const bool asked = stack.IsOpen("RatePopUp");
        if (asked) {
            manager.CloseScene();
        }
        // Going home makes the next result screen a real change; otherwise the next call would
        // open nothing and count nothing.
        manager.OpenScene(Scenes::HomeUI, {}, false);
        Frames(1);
        return asked;
    }
    // The result screens after which it asked, counted from 1.
    std::vector<int> AskedOn(SceneManager& manager, int screens) {
        std::vector<int> asked;
        for (int screen = 1; screen <= screens; ++screen) {
            if (ResultScreenAsksForRating(manager)) {
                asked.push_back(screen);
            }
        }
        return asked;
    }
};

// Zero and negative settings fall back to the fifth result screen; positive ones are used as they
// stand.
TEST_F(RatingTest, TheRequestComesOnceOnTheConfiguredResultScreenOrTheFifth) {
    struct Case {
        int configured;
        int askedOn;
    };
    for (const Case& c : {Case{0, 5}, Case{-2, 5}, Case{3, 3}, Case{1, 1}}) {
        SCOPED_TRACE(c.configured);
        // Removes the flag saved by the case before, which would silence the request in this one.
        host.Preferences().DeleteKey(SceneManager::PLAYERPREF_SHOWRATING);
        SetConfiguredCondition(c.configured);
        SceneManager& manager = Restart();
        EXPECT_EQ(manager.RatingCondition(), 0) << "read when first needed";
        // The save count runs on across the cases, so the check compares it with the value just
        // before this run.
        const int saves = host.Preferences().SaveCount();

        // Seven screens go past the fallback of five. With 3 configured, the third asks, screens 4
        // to 7 stay silent and the counter stops at 3.
        EXPECT_EQ(AskedOn(manager, 7), std::vector<int>{c.askedOn});
        EXPECT_EQ(manager.CountingEndGame(), c.askedOn) << "no counting once asked";
        EXPECT_TRUE(manager.IsRatingShown());
        EXPECT_EQ(host.Preferences().GetInt(SceneManager::PLAYERPREF_SHOWRATING), 1);
        EXPECT_EQ(host.Preferences().SaveCount(), saves + 1);
    }
}

TEST_F(RatingTest, TheRequestWaitsForTheResultScreenToSettle) {
    SetConfiguredCondition(1);
    SceneManager& manager = StartManager();
    manager.OpenScene(Scenes::ResultUI, {}, false);
    Frames(88);  // 1.375 s
    EXPECT_FALSE(stack.IsOpen("RatePopUp"));
    // The screen is counted when the delay ends, not when it opens.
    EXPECT_EQ(manager.CountingEndGame(), 0);
    // 98 frames in all are 1.53125 s, just past the delay.
    Frames(10);
    EXPECT_EQ(stack.TopScene(), "RatePopUp");
    EXPECT_EQ(stack.CurrentScreen(), "ResultUI");
    EXPECT_EQ(manager.CurrentScene(), Scenes::ResultUI);
    EXPECT_EQ(analytics.opened.back(), "RatePopUp");
}

// A saved flag outlives the manager, so the new one neither asks nor counts, though a condition of
// 1 would make its first result screen ask.
TEST_F(RatingTest, OnceShownItNeverComesBackInALaterProcess) {
    SetConfiguredCondition(1);
    EXPECT_EQ(AskedOn(StartManager(), 1), std::vector<int>{1});

    SceneManager& later = Restart();
    EXPECT_TRUE(later.IsRatingShown()) << "read from the preference";
    EXPECT_EQ(AskedOn(later, 4), std::vector<int>{});
    EXPECT_EQ(later.CountingEndGame(), 0);
}

TEST_F(RatingTest, TheTestSwitchAsksOnEveryResultScreen) {
    SetConfiguredCondition(4);
    // The flag says already shown and the condition is 4, so both would keep the first three
    // screens silent; the switch has to override them.
    host.Preferences().SetInt(SceneManager::PLAYERPREF_SHOWRATING, 1);
    SceneManager& manager = StartManager();
    ads.fakeRating = true;
    EXPECT_EQ(AskedOn(manager, 3), (std::vector<int>{1, 2, 3}));
    // Counting goes on with each forced request, unlike after a normal one.
    EXPECT_EQ(manager.CountingEndGame(), 3);
}

// Loads the texts before it opens the box, because the box receives finished strings and not keys.
struct ExitConfirmationTest : SceneManagerTest {
    ExitConfirmationTest() {
        host.Context().Get<engine::Localization>().Load({
            {"Key", "English"},
            {"pu_exit_title", "Leave the game?"},
            {"pu_exit_btn_no", "Stay"},
            {"pu_exit_btn_yes", "Leave"},
        });
        Settle(Scenes::HomeUI);
        manager.OpenExitConfirmation();
    }
    // The reference points into the popup scene's recorded model, so fetch it again after the box
    // has been closed or reopened.
    const MessageBoxDataModel& Box() {
        RecordingScene* box = Scene(Scenes::MessageBoxPopup);
        EXPECT_TRUE(box != nullptr && box->box.has_value());
        return *box->box;
    }
};

TEST_F(ExitConfirmationTest, TheBoxAsksInThePlayersLanguageAboveTheHomeScreen) {
    EXPECT_EQ(stack.TopScene(), "MessageBoxPopup");
    EXPECT_EQ(stack.CurrentScreen(), "HomeUI");
    const MessageBoxDataModel& box = Box();
    EXPECT_EQ(box.message, "Leave the game?");
    // The labels cross over: the text under the "no" key sits in the Yes slot, and leaving the
    // game sits in the No slot.
    EXPECT_EQ(box.messageYes, "Stay") << "the first button keeps the player in";
    EXPECT_EQ(box.messageNo, "Leave");
    // The style is OK although both buttons have labels, so style alone does not tell how many
    // buttons are in use.
    EXPECT_EQ(box.style, PopUpStyle::OK);
    EXPECT_EQ(analytics.opened.back(), "MessageBoxPopup");
}

TEST_F(ExitConfirmationTest, TheFirstButtonOnlyClosesTheBoxTheSecondQuits) {
    // The Yes action is the harmless one here and closes the box itself; the test makes no
    // CloseScene call.
    Box().OnYesButtonClicked();
    EXPECT_EQ(stack.TopScene(), "HomeUI");
    EXPECT_FALSE(host.Device().quitRequested);

    // The first button has closed the box, so a new one is needed to reach the second action.
    manager.OpenExitConfirmation();
    Box().OnNoButtonClicked();
    // The headless device records the request as a flag, which lets the test go on and check it.
    EXPECT_TRUE(host.Device().quitRequested);
}

}  // namespace
}  // namespace vandor::keyfall
