#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/navigation/MainMenuState.h"
#include "core/navigation/MenuLayer.h"
#include "core/navigation/Scenes.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "gameplay/ports/RewardedVideo.h"
#include "screens/menu/HeaderAnimation.h"
#include "screens/menu/MainMenuLayout.h"
#include "screens/menu/MenuBarTween.h"

namespace vandor::keyfall {

// The persistent menu layer ("MainMenu"): the header of diamonds and stars, kept current
// from the bus, and the tab bar, each bar shown as navigation asks for the screen open.
class MainMenuController : public engine::SceneController, public MenuLayer {
  public:
    // How far a bar travels off screen.
    static constexpr float menubarFloatDistance = 250.0f;
    static constexpr float kDeactivateDelay = 1.0f;
    static constexpr const char* kDiamondEffectClip = "DiamondEffectInMainMenu";
    static constexpr const char* kPulsingClip = "PulsingAnimation";
    static constexpr float kDiamondEffectDuration = 0.6f;
    static constexpr float kPulseDuration = 0.5f;
    // What each tab opens, in tab order.
    static constexpr std::array<Scenes, MainMenuLayout::kTabCount> kTabScenes = {
        Scenes::HomeUI, Scenes::SkinGameUI, Scenes::DailyMissionsUI, Scenes::SettingUI};

    explicit MainMenuController(engine::GameContext& context);
    ~MainMenuController() override;

    // The advertising service's videos; null goes back to none. It must outlive the menu.
    void SetRewardedVideo(RewardedVideo* video);

    // The bars for the screen now opening; the same state again does nothing.
    void SetMenuState(MainMenuState nextState) override;
    // Marks the tab of the home, skins, missions or settings screen; other scenes keep the mark.
    void ResetToggleMainMenu(Scenes scene) override;
    // Switches the tab on (opening its screen) unless it is on already.
    void OnMainMenuTabClicked(std::size_t index);

    // Bus handlers.
    void OnDiamondChanged();
    void OnUserPlayRecordChanged();
    void OnTimePlayChanged(int minutes);
    // Not subscribed: the header shows no lives, and saving is the data manager's.
    void OnUserLifeChanged() {}
    void OnUserDataChanged() {}

    // Pulses the diamonds once, unless they are pulsing already.
    void ShowWarningDiamondAnimation(int currentDiamond);
    // The video button: a watched video pays the configuration's video reward.
    void ShowVideoReward();

    MainMenuState CurrentState() const { return currentState_; }
    // Loaded, shown and hearing the bus: off from a second after both bars hid until a
    // screen wants a bar again.
    bool IsMenuActive() const;
    const MainMenuLayout& Widgets() const { return layout_; }
    engine::Toggle& Tab(std::size_t index) { return *layout_.btnTabs.at(index); }
    engine::Button& VideoButton() { return *layout_.btnVideoReward; }
    // [0] the burst over the gem, [1] the pulse of the diamond count.
    const HeaderAnimation& DiamondAnim(std::size_t index) const { return *diamondAnims_.at(index); }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;

  private:
    void SetTexts();
    void OpenTab(std::size_t index);
    // The menu's own switch, apart from the stack's loading and closing.
    void ActivateIfInactive();
    void Deactivate();
    void Subscribe();
    void Unsubscribe();
    void WriteStars();
    void WriteDiamonds();
    engine::Routine IERefreshHeader();
    engine::Routine IERefreshStars();
    engine::Routine IEDeactivateLater();

    MainMenuLayout layout_;
    std::unique_ptr<MenuBarTween> tweenTopBar_;
    std::unique_ptr<MenuBarTween> tweenBottomBar_;
    std::array<std::unique_ptr<HeaderAnimation>, 2> diamondAnims_;
    // What the bars show until the first request; set-up shows both when nobody asked.
    MainMenuState currentState_ = MainMenuState::HideAll;
    bool stateRequested_ = false;
    // The tab whose screen navigation last took on (the home tab at the start).
    std::size_t markedTab_ = 0;
    bool subscribed_ = false;
    engine::EventToken languageToken_ = engine::EventToken::None;
    NoRewardedVideo noVideo_;
    RewardedVideo* video_ = &noVideo_;
    engine::ScopedRoutine headerRefresh_;
    engine::ScopedRoutine starsRefresh_;
    engine::ScopedRoutine deactivation_;
};

}  // namespace vandor::keyfall
