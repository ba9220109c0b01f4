// The menu layer: its bars per state and their moves, turning itself off after hiding
// both, the header numbers from the bus with the diamond animations, the video reward
// and the tabs.

#include "screens/menu/MainMenuController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "CaseName.h"
#include "core/MessageBus.h"
#include "core/MessageHandler.h"
#include "data/files/CSVReader.h"
#include "engine/core/Log.h"
#include "screens/menu/MenuFixture.h"

namespace vandor::keyfall {
namespace {

using State = MainMenuState;

// A bar counts as shown or hidden only at its exact resting place. Moving stands for every other
// position, so it says nothing about direction.
enum class Bar { Shown, Hidden, Moving };

const char* Describe(Bar bar) {
    switch (bar) {
        case Bar::Shown:
            return "shown";
        case Bar::Hidden:
            return "hidden";
        case Bar::Moving:
            return "moving";
    }
    // Reached only by a value that is none of the enumerators. Having no default in the switch
    // lets a compiler point out a new enumerator that has no text yet.
    return "?";
}

// The tolerance of a thousandth applies to each axis on its own. It absorbs the rounding a tween
// leaves at the end of its move, and is far too small to take a bar that is still sliding for one
// at rest.
bool Near(engine::Vec3 a, engine::Vec3 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f &&
           std::fabs(a.z - b.z) < 1e-3f;
}

// The shown place is tried first, then the hidden one. A bar resting in some wrong place therefore
// also comes out as Moving, which fails any check for Shown or Hidden.
Bar Where(const engine::Widget& bar, engine::Vec3 shown, engine::Vec3 hidden) {
    if (Near(bar.LocalPosition(), shown)) {
        return Bar::Shown;
    }
    if (Near(bar.LocalPosition(), hidden)) {
        return Bar::Hidden;
    }
    return Bar::Moving;
}

// Reads the bars by position rather than by asking the controller. A state that was recorded but
// never moved its bar is caught this way.
struct MainMenuTest : MenuFixture {
    Bar Top(const MainMenuController& menu) const {
        return Where(*menu.Widgets().topBar, kTopShown, kTopHidden);
    }
    // The bottom bar hides downwards, to a negative y, while the top bar hides upwards. Each bar
    // needs its own pair of resting places for that reason.
    Bar Bottom(const MainMenuController& menu) const {
        return Where(*menu.Widgets().bottomBar, kBottomShown, kBottomHidden);
    }
    // Long enough for any move and the menu's turning off after hiding both bars.
    void Settle() { Seconds(MainMenuController::kDeactivateDelay + MenuBarTween::kDuration); }
    // Lets the bus deliver what was announced and the menu's one-frame wait pass.
    void Deliver() { host.StepFrames(3); }
    // From now on, every diamond announcement adds one to diamondAnnouncements.
    void CountDiamondAnnouncements() {
        // The handler captures the fixture, so the count outlives the test body. Tests call this
        // after a Deliver, so that announcements from loading the menu are out of the way and the
        // count starts at zero.
        host.Context().Get<MessageBus>().Subscribe(
            MessageBusType::DiamondChanged, MessageHandler::For<MessageBusType::DiamondChanged>(
                                                [this] { ++diamondAnnouncements; }));
    }
    // Counts deliveries, not changes of the balance: one paid video brings it to 2.
    int diamondAnnouncements = 0;
};

// Set-up ---------------------------------------------------------------------------------

TEST_F(MainMenuTest, WithNoScreenAskingTheSetUpSlidesBothBarsInFromOffScreen) {
    MainMenuController& menu = LoadMenu();
    EXPECT_EQ(menu.CurrentState(), State::ShowAll);
    EXPECT_TRUE(menu.Widgets().liveBG->ActiveSelf());
    // LoadMenu has already stepped the frame that runs the set-up. One more takes the bars off
    // their hidden places, which is what makes them read as Moving.
    host.StepFrames(1);
    // Under way from above and below the screen.
    EXPECT_EQ(Top(menu), Bar::Moving);
    // Moving alone would also fit a bar coming from the wrong side. A y above the shown place
    // proves that the top bar comes down from over the screen.
    EXPECT_GT(menu.Widgets().topBar->LocalPosition().y, kTopShown.y);
    EXPECT_EQ(Bottom(menu), Bar::Moving);
    EXPECT_LT(menu.Widgets().bottomBar->LocalPosition().y, kBottomShown.y);
    // The frame stepped above comes on top of this full duration, so both moves are over by the
    // checks below.
    Seconds(MenuBarTween::kDuration);
    EXPECT_EQ(Top(menu), Bar::Shown);
    EXPECT_EQ(Bottom(menu), Bar::Shown);
    EXPECT_TRUE(menu.IsMenuActive());
    EXPECT_TRUE(scenes.IsMenuReady());
}

TEST_F(MainMenuTest, AStateAskedForBeforeTheFirstFrameIsKeptBySetUp) {
    // The result screen wants the header only; the set-up must not bring the tabs as well.
    scenes.LoadMenu();
    // The screen is opened before any frame has passed. The fixture's LoadMenu would not do here,
    // because it steps a frame and the set-up would run before the request.
    scenes.OpenScene(Scenes::ResultUI, {}, false);
    Settle();
    auto* menu = stack.FindAs<MainMenuController>("MainMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->CurrentState(), State::ShowTopBar);
    EXPECT_EQ(Top(*menu), Bar::Shown);
    // The bottom bar must still be off screen after a whole settling time. Had the set-up asked
    // for both bars, it would have slid in by now.
    EXPECT_EQ(Bottom(*menu), Bar::Hidden);
    EXPECT_FALSE(menu->Widgets().liveBG->ActiveSelf());
}

// Bar states -------------------------------------------------------------------------------

struct MoveCase {
    // Passed through CaseName to become part of the test's name, so it has to differ from row to
    // row.
    std::string name;
    State from;
    State to;
    // Halfway through the move, and where each bar ends.
    Bar topHalfway;
    // Moving here means the bar is on its way. Shown or Hidden means it must not have left its
    // place at all.
    Bar bottomHalfway;
    Bar topEnd;
    Bar bottomEnd;
    // Expected once the move is over. In every row it is true exactly when the bottom bar ends up
    // shown.
    bool liveBG;
};

// GoogleTest finds this by argument lookup and prints the case's name when a test fails. Without
// it the struct would appear as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture's helpers with GoogleTest's parameter access, which TEST_P needs in one class.
class MenuBarMoves : public MainMenuTest, public ::testing::WithParamInterface<MoveCase> {};

// Brings the menu to rest in one state, asks for another, then looks at the bars halfway, at the
// end of the move and after the turn-off delay.
TEST_P(MenuBarMoves, EachStateMovesOnlyTheBarsThatChange) {
    const MoveCase& c = GetParam();
    MainMenuController& menu = LoadMenu();
    // LoadMenu leaves the menu in ShowAll, so rows starting there change nothing here. For rows
    // starting in HideAll, the settling that follows also outlasts the turn-off delay, so their
    // move begins with the menu off.
    menu.SetMenuState(c.from);
    Settle();
    ASSERT_EQ(menu.CurrentState(), c.from);

    menu.SetMenuState(c.to);
    // Half the duration puts a travelling bar clearly between its two places. A check at the end
    // alone could not tell a slide from a jump.
    Seconds(MenuBarTween::kDuration / 2.0f);
    EXPECT_EQ(Top(menu), c.topHalfway) << "top bar is " << Describe(Top(menu));
    EXPECT_EQ(Bottom(menu), c.bottomHalfway) << "bottom bar is " << Describe(Bottom(menu));
    // The second half completes one whole duration, so each moving bar must now be exactly at its
    // end.
    Seconds(MenuBarTween::kDuration / 2.0f);
    EXPECT_EQ(Top(menu), c.topEnd) << "top bar is " << Describe(Top(menu));
    EXPECT_EQ(Bottom(menu), c.bottomEnd) << "bottom bar is " << Describe(Bottom(menu));
    EXPECT_EQ(menu.CurrentState(), c.to);
    EXPECT_EQ(menu.Widgets().liveBG->ActiveSelf(), c.liveBG);
    // Any state with a bar turns the menu back on; hiding both turns it off a second later.
    EXPECT_TRUE(menu.IsMenuActive());
    // Runs past the turn-off delay, which started with the move. Only the rows ending in HideAll
    // may find the menu off afterwards.
    Settle();
    EXPECT_EQ(menu.IsMenuActive(), c.to != State::HideAll);
}

using B = Bar;
// The twelve changes between the four states, then three repeats. A bar is Moving halfway exactly
// when the two states disagree about it: top to bottom moves both, top to none moves the top bar
// alone. HideAll to HideAll does not fit this table, because the menu is already off after
// settling and the test expects it on right after the move.
INSTANTIATE_TEST_SUITE_P(
    States, MenuBarMoves,
    ::testing::Values(MoveCase{"all to top", State::ShowAll, State::ShowTopBar, B::Shown, B::Moving,
                               B::Shown, B::Hidden, false},
                      MoveCase{"all to bottom", State::ShowAll, State::ShowBottomBar, B::Moving,
                               B::Shown, B::Hidden, B::Shown, true},
                      MoveCase{"all to none", State::ShowAll, State::HideAll, B::Moving, B::Moving,
                               B::Hidden, B::Hidden, false},
                      MoveCase{"top to all", State::ShowTopBar, State::ShowAll, B::Shown, B::Moving,
                               B::Shown, B::Shown, true},
                      MoveCase{"top to bottom", State::ShowTopBar, State::ShowBottomBar, B::Moving,
                               B::Moving, B::Hidden, B::Shown, true},
                      MoveCase{"top to none", State::ShowTopBar, State::HideAll, B::Moving,
                               B::Hidden, B::Hidden, B::Hidden, false},
                      MoveCase{"bottom to all", State::ShowBottomBar, State::ShowAll, B::Moving,
                               B::Shown, B::Shown, B::Shown, true},
                      MoveCase{"bottom to top", State::ShowBottomBar, State::ShowTopBar, B::Moving,
                               B::Moving, B::Shown, B::Hidden, false},
                      MoveCase{"bottom to none", State::ShowBottomBar, State::HideAll, B::Hidden,
                               B::Moving, B::Hidden, B::Hidden, false},
                      MoveCase{"none to all", State::HideAll, State::ShowAll, B::Moving, B::Moving,
                               B::Shown, B::Shown, true},
                      MoveCase{"none to top", State::HideAll, State::ShowTopBar, B::Moving,
                               B::Hidden, B::Shown, B::Hidden, false},
                      MoveCase{"none to bottom", State::HideAll, State::ShowBottomBar, B::Hidden,
                               B::Moving, B::Hidden, B::Shown, true},
                      MoveCase{"all again", State::ShowAll, State::ShowAll, B::Shown, B::Shown,
                               B::Shown, B::Shown, true},
                      MoveCase{"top again", State::ShowTopBar, State::ShowTopBar, B::Shown,
                               B::Hidden, B::Shown, B::Hidden, false},
                      MoveCase{"bottom again", State::ShowBottomBar, State::ShowBottomBar,
                               B::Hidden, B::Shown, B::Hidden, B::Shown, true}),
    [](const auto& param) { return tests::CaseName(param.param.name); });

TEST_F(MainMenuTest, TheSameStateAgainChangesNothingEvenWhatWasChangedByHand) {
    MainMenuController& menu = LoadMenu();
    Settle();
    // Switching the background off by hand leaves a mark. Applying ShowAll a second time would
    // switch it on again and so give itself away.
    menu.Widgets().liveBG->SetActive(false);
    menu.SetMenuState(State::ShowAll);
    EXPECT_FALSE(menu.Widgets().liveBG->ActiveSelf());
}

TEST_F(MainMenuTest, ABarTurningBackHalfwayTakesHalfAMove) {
    MainMenuController& menu = LoadMenu();
    Settle();
    // Starts the top bar on its way out. The bottom bar is wanted in both states and stays.
    menu.SetMenuState(State::ShowBottomBar);
    Seconds(MenuBarTween::kDuration / 2.0f);
    ASSERT_EQ(Top(menu), Bar::Moving);
    menu.SetMenuState(State::ShowAll);
    // Back in well before a whole move's time.
    Seconds(MenuBarTween::kDuration * 0.6f);
    // The bar was half out, so the way back takes 0.5 of a duration, and the wait of 0.6 leaves a
    // little room for whole frames. A return that took the full time would still be at about 60
    // percent of its way and read as Moving.
    EXPECT_EQ(Top(menu), Bar::Shown);
}

TEST_F(MainMenuTest, AValueOutsideTheFourStatesIsKeptWithoutMovingABar) {
    MainMenuController& menu = LoadMenu();
    Settle();
    // Seven is the value of none of the four states. The cast is the way to hand it to a function
    // that takes the enum.
    const auto outside = static_cast<State>(7);
    menu.SetMenuState(outside);
    // A bar that had been told to move would have left its place after two frames, so there is no
    // need to wait for a full move.
    host.StepFrames(2);
    EXPECT_EQ(menu.CurrentState(), outside);
    EXPECT_EQ(Top(menu), Bar::Shown);
    EXPECT_EQ(Bottom(menu), Bar::Shown);
    EXPECT_TRUE(menu.Widgets().liveBG->ActiveSelf());
}

// Turning itself off ---------------------------------------------------------------------

TEST_F(MainMenuTest, HidingBothBarsTurnsTheMenuOffOneSecondLaterAndDeafToTheBus) {
    MainMenuController& menu = LoadMenu();
    Settle();
    menu.SetMenuState(State::HideAll);
    // With a delay of one second, this looks at 0.9 s, when the menu must still be on, and the
    // next wait brings it to 1.0 s.
    Seconds(MainMenuController::kDeactivateDelay - 0.1f);
    EXPECT_TRUE(menu.IsMenuActive());
    Seconds(0.1f);
    EXPECT_FALSE(menu.IsMenuActive());
    EXPECT_FALSE(menu.Root().ActiveSelf());
    // Being off also means having given up the subscription. A count of zero shows that no handler
    // for diamonds is left on the bus.
    EXPECT_EQ(host.Context().Get<MessageBus>().HandlerCount(MessageBusType::DiamondChanged), 0u);

    // Off, the header does not follow the diamonds; on again, it catches up.
    profile.SetCurrentDiamond(50);
    // Gives the bus time to deliver, so the old number below comes from the menu not listening and
    // not from a message still waiting.
    Deliver();
    EXPECT_EQ(menu.Widgets().lbDiamond->GetText(), "35");
    // The menu comes on within this call, before any frame. No new diamond message is sent
    // afterwards, so the 50 has to come from reading the profile again.
    menu.SetMenuState(State::ShowTopBar);
    EXPECT_TRUE(menu.IsMenuActive());
    Deliver();
    EXPECT_EQ(menu.Widgets().lbDiamond->GetText(), "50");
}

TEST_F(MainMenuTest, ABarWantedAgainWithinTheSecondKeepsTheMenuOn) {
    MainMenuController& menu = LoadMenu();
    Settle();
    menu.SetMenuState(State::HideAll);
    // Half of the one-second delay: the turn-off is pending but has not happened.
    Seconds(0.5f);
    menu.SetMenuState(State::ShowAll);
    // Waits past the moment when the first hiding would have switched the menu off, 0.5 s from
    // here. A pending turn-off that was not called off would show up in the next check.
    Settle();
    EXPECT_TRUE(menu.IsMenuActive());
    EXPECT_EQ(Top(menu), Bar::Shown);
    EXPECT_EQ(Bottom(menu), Bar::Shown);
}

TEST_F(MainMenuTest, NavigationSetsTheBarsOfEachScreen) {
    MainMenuController& menu = LoadMenu();
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    Settle();
    EXPECT_EQ(menu.CurrentState(), State::ShowAll);

    scenes.OpenScene(Scenes::MainGame);
    // Opening the main game takes effect after its own delay, so the bars are looked at only then.
    Seconds(SceneManager::kMainGameDelay);
    EXPECT_EQ(menu.CurrentState(), State::HideAll);
    Settle();
    EXPECT_FALSE(menu.IsMenuActive());

    scenes.OpenScene(Scenes::ResultUI, {}, false);
    // Checked without stepping a frame: opening the result screen must turn the menu on at once,
    // or its header would be missing at first.
    EXPECT_TRUE(menu.IsMenuActive());
    Settle();
    EXPECT_EQ(menu.CurrentState(), State::ShowTopBar);
    EXPECT_EQ(Top(menu), Bar::Shown);
    EXPECT_EQ(Bottom(menu), Bar::Hidden);

    // A screen the bars table does not name leaves them as they are.
    scenes.OpenScene(Scenes::DailyMissionsUI, {}, false);
    Settle();
    // Still the result screen's setting. The state before this last opening is ShowTopBar, so any
    // reset to a default would be seen.
    EXPECT_EQ(menu.CurrentState(), State::ShowTopBar);
}

// Header ---------------------------------------------------------------------------------

TEST_F(MainMenuTest, TheHeaderShowsTheDiamondsAndStarsOnActivation) {
    AddStars("first", 3);
    MainMenuController& menu = LoadMenu();
    // The stars are written a frame later than the diamonds, so the one frame inside LoadMenu is
    // not relied on for them.
    host.StepFrames(1);
    EXPECT_EQ(menu.Widgets().lbDiamond->GetText(), "35");
    EXPECT_EQ(menu.Widgets().lbStar->GetText(), "3");
}

TEST_F(MainMenuTest, BeforeThePlayerIsLoadedTheHeaderShowsNoDiamonds) {
    // A fresh game whose player record is not loaded yet.
    backends::headless::HeadlessHost other(Options());
    // A second host is set up by hand because the fixture's constructor has already created its
    // player. Only the bus, the navigation and the menu are prepared here, and the profile's
    // initializing calls are left out on purpose.
    other.Context().Get<MessageBus>().Initialize();
    other.Context().Get<SceneManager>().Initialize();
    other.Context().Get<engine::ScreenStack>().Register<MainMenuController>("MainMenu");
    other.Context().Get<SceneManager>().LoadMenu();
    other.StepFrames(3);
    auto* menu = other.Context().Get<engine::ScreenStack>().FindAs<MainMenuController>("MainMenu");
    ASSERT_NE(menu, nullptr);
    // With no record to read, the label must show a zero rather than stay empty, and the menu must
    // get through its activation.
    EXPECT_EQ(menu->Widgets().lbDiamond->GetText(), "0");
    EXPECT_EQ(menu->Widgets().lbStar->GetText(), "0");
}

TEST_F(MainMenuTest, EachMessageKindUpdatesOnlyWhatItShould) {
    MainMenuController& menu = LoadMenu();
    Deliver();
    const engine::Label& diamonds = *menu.Widgets().lbDiamond;
    const engine::Label& stars = *menu.Widgets().lbStar;
    ASSERT_EQ(diamonds.GetText(), "35");

    // The record changes under the header without a diamond message...
    UserDataModel record = *profile.RawUserData();
    // Written into a copy of the record and put back as a whole. SetCurrentDiamond would announce
    // the change itself and spoil the silence this step needs.
    record.diamond = 99;
    record.life = 2;
    profile.SetRawUserData(record);
    // ...so the play time and the lives, which the header does not follow, leave it.
    MessageBus::Annouce<MessageBusType::TimePlay>(7);
    MessageBus::Annouce<MessageBusType::LifeChanged>();
    Deliver();
    // The stale 35 is the proof: the record already holds 99, so a header that refreshed on either
    // of the two messages would show it.
    EXPECT_EQ(diamonds.GetText(), "35");
    EXPECT_EQ(stars.GetText(), "0");

    // The message carries no amount. The header takes the number from the profile, which is how
    // the 99 set earlier appears now.
    MessageBus::Annouce<MessageBusType::DiamondChanged>();
    Deliver();
    EXPECT_EQ(diamonds.GetText(), "99");
    EXPECT_EQ(stars.GetText(), "0");

    AddStars("first", 4);
    AddStars("second", 2);
    Deliver();
    // The header shows the sum over all songs, 4 + 2 = 6, not the latest or the best result.
    EXPECT_EQ(stars.GetText(), "6");
    EXPECT_EQ(diamonds.GetText(), "99");
}

TEST_F(MainMenuTest, TheStarsAreWrittenOneFrameAfterTheirMessage) {
    MainMenuController& menu = LoadMenu();
    Deliver();
    MessageBus& bus = host.Context().Get<MessageBus>();
    int delivered = 0;
    // A second listener to the same message marks the frame in which the bus delivers it. The
    // count is captured by reference and has to outlive the frames stepped below.
    bus.Subscribe(MessageBusType::UserPlayRecordChanged,
                  MessageHandler::For<MessageBusType::UserPlayRecordChanged>([&] { ++delivered; }));
    AddStars("first", 5);
    // Stops right after the delivering frame, however many frames the bus needs. It relies on
    // AddStars announcing the record through RefreshMetric.
    while (delivered == 0) {
        host.StepFrames(1);
    }
    // The message has arrived, but the label still holds the old text. One more frame, and not
    // several, must bring the new one.
    EXPECT_EQ(menu.Widgets().lbStar->GetText(), "0");
    host.StepFrames(1);
    EXPECT_EQ(menu.Widgets().lbStar->GetText(), "5");
}

TEST_F(MainMenuTest, ADiamondGainPlaysTheBurstAndThePulseAroundTheNewNumber) {
    MainMenuController& menu = LoadMenu();
    Deliver();
    const engine::Label& label = *menu.Widgets().lbDiamond;
    const engine::Widget& group = *menu.Widgets().diamondGroup;
    const engine::Image& burst = *menu.Widgets().diamondEffect;
    // At rest the burst is switched off altogether, not merely transparent, so its being active
    // later shows that the clip turned it on.
    EXPECT_FALSE(burst.ActiveSelf());

    // From 35 to 40: the new number is higher than the one shown, which is what makes it a gain.
    profile.SetCurrentDiamond(40);
    Deliver();
    // During: the number is the new one at once, the gem bursts, the count swells.
    EXPECT_EQ(label.GetText(), "40");
    // Slot 0 runs the burst and slot 1 the pulse of the count. They are separate so that one can
    // start over while the other plays on.
    EXPECT_TRUE(menu.DiamondAnim(0).IsPlaying(MainMenuController::kDiamondEffectClip));
    EXPECT_TRUE(menu.DiamondAnim(1).IsPlaying(MainMenuController::kPulsingClip));
    EXPECT_TRUE(burst.ActiveSelf());
    // A scale above 1 together with an alpha below 1 means the clip is in mid-course, growing and
    // fading. The three frames of Deliver must therefore fall inside both clips.
    EXPECT_GT(burst.LocalScale().x, 1.0f);
    EXPECT_LT(burst.Alpha(), 1.0f);
    EXPECT_GT(group.LocalScale().x, 1.0f);

    // After: back at rest, the number stays.
    Seconds(MainMenuController::kDiamondEffectDuration);
    EXPECT_EQ(label.GetText(), "40");
    EXPECT_FALSE(menu.DiamondAnim(0).IsPlaying(MainMenuController::kDiamondEffectClip));
    EXPECT_FALSE(menu.DiamondAnim(1).IsPlaying(MainMenuController::kPulsingClip));
    EXPECT_FALSE(burst.ActiveSelf());
    // The pulse must end at the resting scale itself. A small remainder would add up over many
    // gains.
    EXPECT_FLOAT_EQ(group.LocalScale().x, 1.0f);
}

TEST_F(MainMenuTest, ADiamondLossOnlyRewritesTheNumber) {
    MainMenuController& menu = LoadMenu();
    Deliver();
    // From 35 down to 10, so the comparison with the shown number finds no gain and neither clip
    // starts.
    profile.SetCurrentDiamond(10);
    Deliver();
    EXPECT_EQ(menu.Widgets().lbDiamond->GetText(), "10");
    EXPECT_FALSE(menu.DiamondAnim(0).IsPlaying(MainMenuController::kDiamondEffectClip));
    EXPECT_FALSE(menu.DiamondAnim(1).IsPlaying(MainMenuController::kPulsingClip));
    EXPECT_FALSE(menu.Widgets().diamondEffect->ActiveSelf());
}

TEST_F(MainMenuTest, APulseUnderWayIsNotRestartedByTheNextGain) {
    MainMenuController& menu = LoadMenu();
    Deliver();
    const engine::Widget& group = *menu.Widgets().diamondGroup;
    profile.SetCurrentDiamond(40);
    Deliver();
    // Past the pulse's height: a restart would make it swell again.
    Seconds(MainMenuController::kPulseDuration * 0.7f);
    const float before = group.LocalScale().x;
    // Guards the test's own timing: the pulse must still be above its resting size, or the
    // comparison further down would mean nothing.
    ASSERT_GT(before, 1.0f);
    profile.SetCurrentDiamond(45);
    Deliver();
    EXPECT_EQ(menu.Widgets().lbDiamond->GetText(), "45");
    // Still shrinking after the second gain, so the first pulse simply runs on.
    EXPECT_LT(group.LocalScale().x, before);
    Seconds(MainMenuController::kPulseDuration * 0.3f);
    // 0.7 and 0.3 of a duration, plus the frames of Deliver, cover one whole pulse. One restarted
    // at the second gain would still have well over half of its time to go.
    EXPECT_FALSE(menu.DiamondAnim(1).IsPlaying(MainMenuController::kPulsingClip));
    // The burst did start over, and is still going.
    EXPECT_TRUE(menu.DiamondAnim(0).IsPlaying(MainMenuController::kDiamondEffectClip));
}

// Video reward ----------------------------------------------------------------------------

TEST_F(MainMenuTest, AWatchedVideoPaysTheConfiguredDiamondsAndAnnouncesThem) {
    MainMenuController& menu = LoadMenu();
    Deliver();
    CountDiamondAnnouncements();

    menu.VideoButton().Click();
    // An assertion that stops the test, because Finish needs the callback that showing the video
    // handed over.
    ASSERT_EQ(video.shown, 1);
    // Nothing is paid while the video plays.
    Deliver();
    EXPECT_EQ(profile.CurrentDiamond(), kNewPlayerDiamonds);
    video.Finish(true);
    // Finish runs the callback directly, so the payment, 35 + 5 = 40, is there without a frame.
    // The label needs the bus and is checked after Deliver.
    EXPECT_EQ(profile.CurrentDiamond(), kNewPlayerDiamonds + kVideoReward);
    Deliver();
    // The profile's own announcement and the menu's.
    EXPECT_EQ(diamondAnnouncements, 2);
    EXPECT_EQ(menu.Widgets().lbDiamond->GetText(), "40");
    // The second announcement finds 40 already shown and no gain in it. It must not cut short the
    // pulse started by the first.
    EXPECT_TRUE(menu.DiamondAnim(1).IsPlaying(MainMenuController::kPulsingClip));
}

TEST_F(MainMenuTest, AVideoNotWatchedToTheEndPaysNothing) {
    MainMenuController& menu = LoadMenu();
    Deliver();
    CountDiamondAnnouncements();
    // Opened before the video ends, so that it catches the line written when the callback reports
    // a failure.
    engine::LogCapture log;
    menu.ShowVideoReward();
    video.Finish(false);
    Deliver();
    EXPECT_EQ(profile.CurrentDiamond(), kNewPlayerDiamonds);
    // Without a payment there must be no message either, or the header would be refreshed for
    // nothing.
    EXPECT_EQ(diamondAnnouncements, 0);
    EXPECT_EQ(menu.Widgets().lbDiamond->GetText(), "35");
    EXPECT_TRUE(log.Contains("not watched"));
}

TEST_F(MainMenuTest, WithoutAnAdvertisingServiceNoVideoIsEverEarned) {
    MainMenuController& menu = LoadMenu();
    // LoadMenu has connected the scripted video, and this takes it away again. The request that
    // follows has to cope with having no service to call.
    menu.SetRewardedVideo(nullptr);
    menu.ShowVideoReward();
    Deliver();
    EXPECT_EQ(video.shown, 0);
    EXPECT_EQ(profile.CurrentDiamond(), kNewPlayerDiamonds);
}

// Tabs -----------------------------------------------------------------------------------

TEST_F(MainMenuTest, EachTabOpensItsScreenThroughNavigation) {
    MainMenuController& menu = LoadMenu();
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    Settle();
    // Tapped on screen, in their places on the bottom bar; home last, coming back.
    for (std::size_t index : {1u, 2u, 3u, 0u}) {
        const Scenes scene = MainMenuController::kTabScenes[index];
        SCOPED_TRACE(std::string(GetName(scene)));
        const engine::Toggle& tab = menu.Tab(index);
        // The position is the toggle's lower corner, so half the size is added on each axis to hit
        // its middle. The bars have to be at rest by then, since a sliding bar would carry the tab
        // away from the point.
        const engine::Vec3 corner = tab.WorldPosition();
        ASSERT_TRUE(stack.Tap({corner.x + tab.Size().x / 2.0f, corner.y + tab.Size().y / 2.0f}));
        // The mark moves with the tap itself, before the change of screen has gone through.
        EXPECT_TRUE(tab.IsOn());
        Seconds(SceneManager::kSceneChangeDelay);
        host.StepFrames(1);  // the leaving screen's close takes its frame
        EXPECT_EQ(scenes.CurrentScene(), scene);
        EXPECT_EQ(stack.CurrentScreen(), GetName(scene));
        // Looks at all the tabs, since turning one on must also turn the previous one off.
        for (std::size_t other = 0; other < MainMenuLayout::kTabCount; ++other) {
            EXPECT_EQ(menu.Tab(other).IsOn(), other == index) << "tab " << other;
        }
    }
}

TEST_F(MainMenuTest, TheTrophyInTheHeaderOpensTheAchievementList) {
    MainMenuController& menu = LoadMenu();
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    Settle();
    const engine::Button& trophy = *menu.Widgets().btnAchievements;
    const engine::Vec3 corner = trophy.WorldPosition();
    ASSERT_TRUE(stack.Tap({corner.x + trophy.Size().x / 2.0f, corner.y + trophy.Size().y / 2.0f}));
    Seconds(SceneManager::kSceneChangeDelay);
    host.StepFrames(1);
    // The trophy goes through the same navigation and delay as the tabs, but belongs to no toggle.
    EXPECT_EQ(scenes.CurrentScene(), Scenes::AchievementListUI);
    // Not a tab: the mark stays where it was.
    EXPECT_TRUE(menu.Tab(0).IsOn());
}

TEST_F(MainMenuTest, TheTabThatIsAlreadyOnOpensNothing) {
    MainMenuController& menu = LoadMenu();
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    Settle();
    std::vector<Scenes> changes;
    // Subscribed once the home screen is already open, so the list holds nothing but changes
    // caused by the taps below.
    scenes.OnSceneChange().Subscribe([&](Scenes scene) { changes.push_back(scene); });
    ASSERT_TRUE(menu.Tab(0).IsOn());

    // Tries both ways in: the handler called directly, then a tap on the toggle. Neither may open
    // the screen again, and the tap must not switch the tab off.
    menu.OnMainMenuTabClicked(0);
    menu.Tab(0).Tap();
    // Lets a full change delay pass, so that a change merely under way would also be caught.
    Seconds(SceneManager::kSceneChangeDelay);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(menu.Tab(0).IsOn());
    EXPECT_EQ(scenes.CurrentScene(), Scenes::HomeUI);
}

TEST_F(MainMenuTest, ASecondTabTappedWhileTheFirstOpensKeepsTheFirstMarked) {
    MainMenuController& menu = LoadMenu();
    scenes.OpenScene(Scenes::HomeUI, {}, false);
    Settle();
    // Skins and missions are screens navigation does not reset the tabs for.
    menu.Tab(1).Tap();
    menu.Tab(2).Tap();  // within the change: navigation ignores it
    Seconds(SceneManager::kSceneChangeDelay);
    host.StepFrames(1);
    EXPECT_EQ(scenes.CurrentScene(), Scenes::SkinGameUI);
    // The second tap was refused, so its mark must be taken back. Otherwise the bar would point to
    // a screen that never opened.
    EXPECT_TRUE(menu.Tab(1).IsOn());
    EXPECT_FALSE(menu.Tab(2).IsOn());

    // Once there, the other tab works again.
    menu.Tab(2).Tap();
    Seconds(SceneManager::kSceneChangeDelay);
    EXPECT_EQ(scenes.CurrentScene(), Scenes::DailyMissionsUI);
    EXPECT_TRUE(menu.Tab(2).IsOn());
}

TEST_F(MainMenuTest, ResettingTheTabsMarksTheCurrentScreensTabAndOpensNothing) {
    struct Case {
        Scenes scene;
        std::size_t tabOn;  // after the reset; scenes without a tab keep the last mark
    };
    // The order matters, because one menu goes through all the rows. The result screen has no tab
    // and keeps mark 1 from the skins before it. In the same way the main game keeps 2 and the
    // song list keeps 3.
    const Case cases[] = {
        {Scenes::SkinGameUI, 1}, {Scenes::ResultUI, 1},  {Scenes::DailyMissionsUI, 2},
        {Scenes::MainGame, 2},   {Scenes::SettingUI, 3}, {Scenes::SongList, 3},
        {Scenes::HomeUI, 0},
    };
    MainMenuController& menu = LoadMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetName(c.scene)));
        scenes.OpenScene(c.scene, {}, false);
        // The same wait serves every row, whichever screen it opens.
        Seconds(SceneManager::kMainGameDelay);
        ASSERT_EQ(scenes.CurrentScene(), c.scene);
        // Navigation resets the tabs once the screen is current, so marking opens nothing.
        std::vector<Scenes> changes;
        // Taken after the screen has opened, so its own change is not recorded. The token is
        // needed because the list exists for one pass of the loop only.
        const engine::EventToken token =
            scenes.OnSceneChange().Subscribe([&](Scenes scene) { changes.push_back(scene); });
        menu.ResetToggleMainMenu(c.scene);
        Seconds(SceneManager::kSceneChangeDelay);
        // Must come before the end of the pass: the handler refers to this pass's list, and the
        // next opening would otherwise call it after the list is gone.
        scenes.OnSceneChange().Unsubscribe(token);
        for (std::size_t i = 0; i < MainMenuLayout::kTabCount; ++i) {
            EXPECT_EQ(menu.Tab(i).IsOn(), i == c.tabOn) << "tab " << i;
        }
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(scenes.CurrentScene(), c.scene);
    }
}

TEST_F(MainMenuTest, ATabNumberPastTheLastIsLoggedAndIgnored) {
    MainMenuController& menu = LoadMenu();
    engine::LogCapture log;
    // Tabs count from 0 to 3, so the count itself, 4, is the first number out of range.
    menu.OnMainMenuTabClicked(MainMenuLayout::kTabCount);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no tab 4"));
    EXPECT_TRUE(menu.Tab(0).IsOn());
}

TEST_F(MainMenuTest, ThePackagedTextsLabelTheMenuInEachLanguage) {
    GameManager& game = host.Context().Get<GameManager>();
    game.RefreshLocalizationData({}, {});
    // A reference to the bytes the manager owns. The view built from them below copies nothing, so
    // the data must not be refreshed until the rows are read.
    const std::vector<std::uint8_t>& bytes = game.LocalizationData();
    std::vector<engine::Localization::Row> rows;
    utils::CSVReader::LoadFromString(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        [&rows](int, const std::vector<std::string>& line) { rows.push_back(line); });
    engine::Localization& texts = host.Context().Get<engine::Localization>();
    // From here on these rows stand in for the short table the fixture loaded.
    ASSERT_TRUE(texts.Load(rows));
    // English comes last on purpose: the language stays set after the loop, and the menu loaded
    // below is compared with English labels.
    for (const char* language : {"Japanese", "Vietnamese", "English"}) {
        ASSERT_TRUE(texts.SetLanguage(language));
        for (const char* key : {"menu_tab_home", "menu_tab_skins", "menu_tab_missions",
                                "menu_tab_settings", "menu_video_reward"}) {
            EXPECT_TRUE(texts.HasKey(key)) << key;
            EXPECT_FALSE(texts.Get(key).empty()) << key << " in " << language;
            // A lookup that falls back to the key itself would pass for a text, so that case is
            // ruled out separately.
            EXPECT_NE(texts.Get(key), key) << key << " in " << language;
        }
    }
    MainMenuController& menu = LoadMenu();
    const std::vector<std::string> expected = {"Home", "Skins", "Missions", "Settings"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menu.Widgets().lbTabs[i]->GetText(), expected[i]);
    }
    // The placeholder in the text is filled with the configured reward of 5.
    EXPECT_EQ(menu.Widgets().lbVideoReward->GetText(), "+5 free");
}

TEST_F(MainMenuTest, AnotherLanguageRewritesTheTabsAndTheVideoButton) {
    engine::Localization& texts = host.Context().Get<engine::Localization>();
    texts.Load({{"Key", "English", "Japanese"},
                {"menu_tab_home", "Home", "\u30db\u30fc\u30e0"},
                {"menu_tab_settings", "Settings", "\u8a2d\u5b9a"},
                {"menu_video_reward", "+{0} free", "+{0} \u7121\u6599"}});
    MainMenuController& menu = LoadMenu();
    // Makes sure the English word was there to begin with, or its absence after the switch would
    // prove nothing.
    ASSERT_TRUE(Shows(TextsUnder(menu.Root()), "Home"));
    texts.SetLanguage("Japanese");
    // Read straight after the switch with no frame in between, so the labels have to be rewritten
    // within SetLanguage.
    const std::vector<std::string> shown = TextsUnder(menu.Root());
    EXPECT_FALSE(Shows(shown, "Home"));
    EXPECT_TRUE(Shows(shown, "\u30db\u30fc\u30e0"));
    EXPECT_TRUE(Shows(shown, "\u8a2d\u5b9a"));
    // The whole pattern is formatted again in the new language, with the amount of 5 put back in.
    EXPECT_TRUE(Shows(shown, "+5 \u7121\u6599"));
}

}  // namespace
}  // namespace vandor::keyfall
