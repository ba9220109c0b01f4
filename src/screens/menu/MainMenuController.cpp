/*
 * Runs the menu layer that stays over the screens: it slides two bars in and out, keeps the
 * diamond and star counts current, and turns tab switches into scene changes. Navigation drives it
 * through SetMenuState, which compares the old and new state to decide which bars move. After both
 * bars hide, a delayed routine switches the root off and drops the bus handlers; the next request
 * for a bar undoes that. Tab clicks and calls from navigation both end in the toggle's
 * ValueChanged, which leads to OpenTab.
 */
#include "screens/menu/MainMenuController.h"

#include <charconv>
#include <string>
#include <system_error>

#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "data/game/DiamondLedger.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

namespace {

// In the same order as kTabScenes and the toggles: one index picks a tab's text, its widget and
// its scene.
constexpr const char* kTabTextKeys[MainMenuLayout::kTabCount] = {
    "menu_tab_home", "menu_tab_skins", "menu_tab_missions", "menu_tab_settings"};

// What the label shows, as a number; a text that is none counts as 0.
int ShownNumber(const engine::Label& label) {
    const std::string& text = label.GetText();
    int value = 0;
    // Leading digits are enough, so "12a" would give 12. A number too large for an int reports an
    // error and counts as 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} ? value : 0;
}

}  // namespace

MainMenuController::MainMenuController(engine::GameContext& context) : SceneController(context) {}

MainMenuController::~MainMenuController() {
    // The bus may outlive the menu when the game ends.
    Unsubscribe();
    // Find is used with a null check here, where the rest of the menu uses Get, so the destructor
    // copes with a context that no longer has the texts.
    if (auto* texts = Context().Find<engine::Localization>()) {
        texts->LanguageChanged().Unsubscribe(languageToken_);
    }
}

void MainMenuController::SetRewardedVideo(RewardedVideo* video) {
    // video_ is never null: ShowVideoReward calls it without a check.
    video_ = video != nullptr ? video : &noVideo_;
}

void MainMenuController::OnCreate() {
    layout_ = BuildMainMenuLayout(Context().Get<engine::UiSystem>(), Root());
    engine::TweenManager& tweens = Context().Get<engine::TweenManager>();
    // The bars leave in opposite directions, the top one by +250 and the bottom one by -250. Both
    // distances exceed the bar heights of 100 and 170, so nothing of a bar stays in view.
    tweenTopBar_ = std::make_unique<MenuBarTween>(tweens, *layout_.topBar,
                                                  engine::Vec3{0.0f, menubarFloatDistance, 0.0f});
    tweenBottomBar_ = std::make_unique<MenuBarTween>(
        tweens, *layout_.bottomBar, engine::Vec3{0.0f, -menubarFloatDistance, 0.0f});
    // Off screen until a screen asks for them (or the set-up brings both in).
    tweenTopBar_->JumpToStart();
    // Matches the initial currentState_ of HideAll; SetMenuState works out its moves from that
    // state, so the bars must really start hidden.
    tweenBottomBar_->JumpToStart();
    layout_.liveBG->SetActive(false);

    // The burst works on the extra gem picture and the pulse on the whole group that contains it,
    // so both can run together, each with its own node to scale.
    diamondAnims_[0] = std::make_unique<HeaderAnimation>(
        tweens, *layout_.diamondEffect,
        HeaderAnimation::Clip{kDiamondEffectClip, HeaderAnimation::Shape::Burst,
                              kDiamondEffectDuration, 1.9f});
    diamondAnims_[1] = std::make_unique<HeaderAnimation>(
        tweens, *layout_.diamondGroup,
        HeaderAnimation::Clip{kPulsingClip, HeaderAnimation::Shape::Pulse, kPulseDuration, 1.2f});

    for (std::size_t i = 0; i < MainMenuLayout::kTabCount; ++i) {
        // Only switching on opens a screen; the tab being left also reports a change, with false.
        // The home tab was switched on while the layout was built, before this subscription, so
        // that first mark opens nothing.
        layout_.btnTabs[i]->ValueChanged().Subscribe([this, i](bool on) {
            if (on) {
                OpenTab(i);
            }
        });
    }
    layout_.btnVideoReward->AddOnClick([this] { ShowVideoReward(); });
    // The menu stays up while the language changes under the chooser.
    languageToken_ = Context().Get<engine::Localization>().LanguageChanged().Subscribe(
        [this](const std::string&) { SetTexts(); });
    layout_.btnAchievements->AddOnClick(
        [this] { Context().Get<SceneManager>().OpenScene(Scenes::AchievementListUI, {}, true); });
}

void MainMenuController::OnActivate() {
    SceneController::OnActivate();
    // The menu is the scene manager's from its first showing on.
    Context().Get<SceneManager>().RegisterMenu(*this);
    SetTexts();
    Subscribe();
    headerRefresh_.Start(Context().Routines(), IERefreshHeader());
}

void MainMenuController::OnDeactivate() {
    // A pending switch-off is cancelled, so it cannot act on the root after the menu has been
    // deactivated.
    deactivation_.Stop();
    headerRefresh_.Stop();
    starsRefresh_.Stop();
    Unsubscribe();
}

void MainMenuController::OnFirstFrame() {
    SceneController::OnFirstFrame();
    // A screen may have asked for its bars before the first frame; its choice then stands.
    if (!stateRequested_) {
        SetMenuState(MainMenuState::ShowAll);
    }
}

void MainMenuController::SetTexts() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    for (std::size_t i = 0; i < MainMenuLayout::kTabCount; ++i) {
        layout_.lbTabs[i]->SetText(texts.Get(kTabTextKeys[i]));
    }
    const int reward = Context().Get<GameManager>().Configuration().videoAdsReward;
    layout_.lbVideoReward->SetText(texts.Format("menu_video_reward", {std::to_string(reward)}));
}

void MainMenuController::SetMenuState(MainMenuState nextState) {
    // Set before the comparison: a first request for HideAll equals the initial state and moves
    // nothing, yet it must still keep OnFirstFrame from showing both bars.
    stateRequested_ = true;
    if (nextState == currentState_) {
        return;
    }
    MenuBarTween& top = *tweenTopBar_;
    MenuBarTween& bottom = *tweenBottomBar_;
    const MainMenuState before = currentState_;
    // Only a bar whose visibility changes is played. From ShowAll to ShowTopBar just the bottom
    // bar leaves; from ShowTopBar to ShowBottomBar the bottom one enters while the top one leaves.
    switch (nextState) {
        case MainMenuState::HideAll:
            layout_.liveBG->SetActive(false);
            if (before == MainMenuState::ShowTopBar) {
                top.PlayReverse();
            } else if (before == MainMenuState::ShowBottomBar) {
                bottom.PlayReverse();
            } else if (before == MainMenuState::ShowAll) {
                top.PlayReverse();
                bottom.PlayReverse();
            }
            // The bars get their time to leave first.
            deactivation_.Start(Context().Routines(), IEDeactivateLater());
            break;
        case MainMenuState::ShowTopBar:
            // Comes before the bars are played: it cancels a pending switch-off and wakes the
            // root, so that the bar slides in on an active menu.
            ActivateIfInactive();
            layout_.liveBG->SetActive(false);
            if (before == MainMenuState::ShowAll) {
                bottom.PlayReverse();
            } else if (before == MainMenuState::ShowBottomBar) {
                top.PlayForward();
                bottom.PlayReverse();
            } else if (before == MainMenuState::HideAll) {
                top.PlayForward();
            }
            break;
        case MainMenuState::ShowBottomBar:
            ActivateIfInactive();
            layout_.liveBG->SetActive(true);
            if (before == MainMenuState::ShowAll) {
                top.PlayReverse();
            } else if (before == MainMenuState::ShowTopBar) {
                bottom.PlayForward();
                top.PlayReverse();
            } else if (before == MainMenuState::HideAll) {
                bottom.PlayForward();
            }
            break;
        case MainMenuState::ShowAll:
            ActivateIfInactive();
            layout_.liveBG->SetActive(true);
            if (before == MainMenuState::ShowTopBar) {
                bottom.PlayForward();
            } else if (before == MainMenuState::ShowBottomBar) {
                top.PlayForward();
            } else if (before == MainMenuState::HideAll) {
                top.PlayForward();
                bottom.PlayForward();
            }
            break;
    }
    // A value outside the four is kept without moving anything.
    currentState_ = nextState;
}

void MainMenuController::ActivateIfInactive() {
    // A screen wants a bar again before the hidden menu turned itself off.
    deactivation_.Stop();
    // With the root still on, the handlers were never dropped and stopping the timer is enough. If
    // the controller is not active, the root is left alone, and OnActivate does its own
    // subscribing and refreshing.
    if (!IsActive() || Root().ActiveSelf()) {
        return;
    }
    Root().SetActive(true);
    Subscribe();
    // Changes announced while the menu was off were not heard, so both counts are read afresh.
    headerRefresh_.Start(Context().Routines(), IERefreshHeader());
}

void MainMenuController::Deactivate() {
    // Does not stop deactivation_, because this runs inside that very routine. currentState_ stays
    // HideAll, which lets the next request play the bars in.
    headerRefresh_.Stop();
    starsRefresh_.Stop();
    Unsubscribe();
    Root().SetActive(false);
}

engine::Routine MainMenuController::IEDeactivateLater() {
    co_await engine::WaitSeconds{kDeactivateDelay};
    Deactivate();
}

bool MainMenuController::IsMenuActive() const {
    return IsActive() && Root().ActiveSelf();
}

void MainMenuController::Subscribe() {
    // OnActivate and ActivateIfInactive can both come here; the flag keeps each handler registered
    // once.
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    MessageBus& bus = Context().Get<MessageBus>();
    bus.Subscribe<MessageBusType::DiamondChanged, &MainMenuController::OnDiamondChanged>(*this);
    bus.Subscribe<MessageBusType::UserPlayRecordChanged,
                  &MainMenuController::OnUserPlayRecordChanged>(*this);
    bus.Subscribe<MessageBusType::TimePlay, &MainMenuController::OnTimePlayChanged>(*this);
}

void MainMenuController::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    // Cleared even if the bus is already gone, so a later call returns at once.
    subscribed_ = false;
    MessageBus* found = Context().Find<MessageBus>();
    if (found == nullptr) {
        return;
    }
    MessageBus& bus = *found;
    bus.Unsubscribe<MessageBusType::DiamondChanged, &MainMenuController::OnDiamondChanged>(*this);
    bus.Unsubscribe<MessageBusType::UserPlayRecordChanged,
                    &MainMenuController::OnUserPlayRecordChanged>(*this);
    bus.Unsubscribe<MessageBusType::TimePlay, &MainMenuController::OnTimePlayChanged>(*this);
}

engine::Routine MainMenuController::IERefreshHeader() {
    co_await engine::NextFrame{};
    WriteStars();
    WriteDiamonds();
}

engine::Routine MainMenuController::IERefreshStars() {
    co_await engine::NextFrame{};
    // Checked again after the wait, since the menu's state may have changed within that frame.
    if (IsMenuActive()) {
        WriteStars();
    }
}

void MainMenuController::WriteStars() {
    layout_.lbStar->SetText(std::to_string(Context().Get<HighScoreManager>().TotalStars()));
}

void MainMenuController::WriteDiamonds() {
    // The profile reads 0 until the player's record is loaded.
    layout_.lbDiamond->SetText(std::to_string(Context().Get<ProfileHelper>().CurrentDiamond()));
}

void MainMenuController::OnUserPlayRecordChanged() {
    if (IsMenuActive()) {
        starsRefresh_.Start(Context().Routines(), IERefreshStars());
    }
}

void MainMenuController::OnDiamondChanged() {
    // The label is the only record of the previous count, so it has to be read before
    // WriteDiamonds overwrites it. Going from 120 to 125 plays both animations; going from 120 to
    // 100 only changes the text.
    const int before = ShownNumber(*layout_.lbDiamond);
    const int current = Context().Get<ProfileHelper>().CurrentDiamond();
    WriteDiamonds();
    if (before < current) {
        diamondAnims_[0]->Play(kDiamondEffectClip);
        ShowWarningDiamondAnimation(current);
    }
}

void MainMenuController::OnTimePlayChanged(int) {}

void MainMenuController::ShowWarningDiamondAnimation(int) {
    // A pulse under way runs to its end, whereas the burst restarts with each gain.
    if (!diamondAnims_[1]->IsPlaying(kPulsingClip)) {
        diamondAnims_[1]->Play(kPulsingClip);
    }
}

void MainMenuController::ShowVideoReward() {
    engine::GameContext& context = Context();
    // The advertising service may answer on a later frame: the answer looks everything up.
    video_->UserChoseToWatchAd([&context](bool earned) {
        if (!earned) {
            engine::Log::Info("Menu video reward: the video was not watched to the end");
            return;
        }
        ProfileHelper& profile = context.Get<ProfileHelper>();
        const int reward = context.Get<GameManager>().Configuration().videoAdsReward;
        ChangeDiamonds(profile, reward, "menu video reward");
        // Announced after the diamonds are added, because OnDiamondChanged compares the label with
        // the count the profile holds at that moment.
        MessageBus::Annouce<MessageBusType::DiamondChanged>();
    });
}

void MainMenuController::ResetToggleMainMenu(Scenes scene) {
    for (std::size_t i = 0; i < kTabScenes.size(); ++i) {
        if (kTabScenes[i] == scene) {
            OnMainMenuTabClicked(i);
            return;
        }
    }
}

void MainMenuController::OnMainMenuTabClicked(std::size_t index) {
    if (index >= MainMenuLayout::kTabCount) {
        engine::Log::Warning("The menu has no tab {}", index);
        return;
    }
    engine::Toggle& tab = *layout_.btnTabs[index];
    // Switching the toggle on is what opens the screen, through its ValueChanged handler. A tab
    // that is already on is left alone, so its screen is not requested again.
    if (!tab.IsOn()) {
        tab.SetIsOn(true);
    }
}

void MainMenuController::OpenTab(std::size_t index) {
    SceneManager& scenes = Context().Get<SceneManager>();
    const Scenes scene = kTabScenes[index];
    // A tab whose scene is already the current one passes even during a change. The mark set back
    // below comes through this method again by way of ValueChanged, and it takes that path when
    // its scene is the current one.
    if (!scenes.CanChangeScene() && scene != scenes.CurrentScene()) {
        // Navigation ignores a change while another is under way; the mark goes back to
        // the tab whose screen is coming, so it never names a screen that is not shown.
        layout_.btnTabs[markedTab_]->SetIsOn(true);
        return;
    }
    // Moved only for a request that is passed on, so a later refused click falls back to this tab.
    markedTab_ = index;
    scenes.OpenScene(scene, {}, true);
}

}  // namespace vandor::keyfall
