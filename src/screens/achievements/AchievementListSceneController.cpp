/*
 * Joins two achievement lists to a tabbed layout and brings them up to date whenever the screen is
 * shown. The constructor makes the lists, OnCreate places them and listens to the tabs, and each
 * activation reads texts and data again. Tab changes flow through OnTabChanged, which shows one
 * content and stores its index for the next activation. The subscription to scene changes lasts
 * from OnActivate to OnDeactivate and plays the exit slide.
 */
#include "screens/achievements/AchievementListSceneController.h"

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"

namespace vandor::keyfall {

namespace {

using achievement::AchievementType;

// Tab order: the lasting achievements, then the daily ones.
constexpr std::array<AchievementType, AchievementListSceneController::kTabCount> kTabTypes = {
    AchievementType::Once, AchievementType::RepeatDaily};
constexpr std::array<const char*, AchievementListSceneController::kTabCount> kTabKeys = {
    "achievement_tab_all", "achievement_tab_daily"};

}  // namespace

AchievementListSceneController::AchievementListSceneController(engine::GameContext& context)
    : SceneController(context), anmCotroller_(Root(), context.Get<engine::TweenManager>()) {
    for (std::size_t i = 0; i < kTabCount; ++i) {
        achievementListView_[i] = std::make_unique<AchievementListView>(
            context, "achievementListView" + std::to_string(i), kTabTypes[i]);
    }
}

// Covers destruction while still subscribed; Find with a null check allows for the manager being
// absent by then.
AchievementListSceneController::~AchievementListSceneController() {
    if (auto* scenes = Context().Find<SceneManager>()) {
        scenes->OnSceneChange().Unsubscribe(sceneChangeToken_);
    }
}

void AchievementListSceneController::OnCreate() {
    std::array<engine::RecyclingList*, kTabCount> lists{};
    for (std::size_t i = 0; i < kTabCount; ++i) {
        lists[i] = &achievementListView_[i]->List();
    }
    layout_ = BuildAchievementListLayout(Root(), lists);
    for (const auto& tab : layout_.tabButtons) {
        tab->ValueChanged().Subscribe([this](bool on) {
            // The tab being turned off needs no call of its own, as OnTabChanged goes over both
            // tabs when the other turns on.
            if (on) {
                OnTabChanged();
            }
        });
    }
    SetTexts();
}

void AchievementListSceneController::SetTexts() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    layout_.lbTitle->SetText(texts.Get("achievement_title"));
    for (std::size_t i = 0; i < kTabCount; ++i) {
        layout_.lbTabs[i]->SetText(texts.Get(kTabKeys[i]));
        layout_.lbEmpty[i]->SetText(texts.Get("achievement_empty"));
    }
}

void AchievementListSceneController::OnActivate() {
    SceneController::OnActivate();
    SceneManager& scenes = Context().Get<SceneManager>();
    // Coming from the settings, the screen slides in rightwards; OnChangeScene sends it out
    // leftwards when the settings open, so the two moves mirror each other.
    anmCotroller_.SetTrigger(scenes.BeforeScene() == Scenes::SettingUI ? "showtoright"
                                                                       : "showtoleft");
    if (GameManager* manager = Context().Find<GameManager>()) {
        manager->SessionData().needAttentionAchievement = false;
    }
    // Drops an earlier subscription first, so a repeated activation can't leave two handlers each
    // triggering the exit slide.
    scenes.OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ =
        scenes.OnSceneChange().Subscribe([this](Scenes next) { OnChangeScene(next); });
    // The language may have changed since the screen was last shown.
    SetTexts();
    // A tab that is already on has no change to report, so OnTabChanged is called directly;
    // otherwise turning it on reaches OnTabChanged through ValueChanged.
    engine::Toggle& chosen = *layout_.tabButtons[cacheAchievement_];
    if (chosen.IsOn()) {
        OnTabChanged();
    } else {
        chosen.SetIsOn(true);
    }
    // Includes the tab that is not shown, so its list and empty line are also up to date.
    for (std::size_t i = 0; i < kTabCount; ++i) {
        RefreshList(i);
    }
}

void AchievementListSceneController::OnTabChanged() {
    for (std::size_t i = 0; i < kTabCount; ++i) {
        const engine::Toggle& tab = *layout_.tabButtons[i];
        if (!tab.ActiveSelf()) {
            continue;
        }
        layout_.tabContents[i]->SetActive(tab.IsOn());
        if (tab.IsOn()) {
            RefreshList(i);
            cacheAchievement_ = i;
        }
    }
}

void AchievementListSceneController::RefreshList(std::size_t tab) {
    AchievementListView& view = *achievementListView_[tab];
    view.RefreshAchievementList();
    // A missing list counts as empty.
    const bool empty = !view.ListItemData() || view.ListItemData()->empty();
    layout_.lbEmpty[tab]->SetActive(empty);
}

void AchievementListSceneController::OnChangeScene(Scenes scene) {
    anmCotroller_.SetTrigger(scene == Scenes::SettingUI ? "hidetoleft" : "hidetoright");
}

void AchievementListSceneController::OnDeactivate() {
    Context().Get<SceneManager>().OnSceneChange().Unsubscribe(sceneChangeToken_);
    // Leaves the destructor and the next activation no old token to release.
    sceneChangeToken_ = engine::EventToken::None;
}

void AchievementListSceneController::OnBack() {
    Context().Get<SceneManager>().OpenExitConfirmation();
}

}  // namespace vandor::keyfall
