/*
 * Runs the skins screen from the profile: CheckSkinStates asks it for each card's state after a
 * purchase, a selection and every activation. The cards are made in OnCreate and their buttons
 * bound in OnFirstFrame. Buying and using change the profile and save it, while a trial waits for
 * a rewarded video and then writes to the session alone. The slides in and out are picked by the
 * scene that came before or comes next.
 */
#include "screens/skins/SkinGameSceneController.h"

#include <algorithm>
#include <string>

#include "core/navigation/SceneManager.h"
#include "data/game/DiamondLedger.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "progression/SongHelper.h"
#include "records/LevelDataModel.h"

namespace vandor::keyfall {

SkinGameSceneController::SkinGameSceneController(engine::GameContext& context, RewardedVideo& video)
    : SceneController(context),
      video_(video),
      anmController_(Root(), context.Get<engine::TweenManager>()) {}

// The flag goes down first, so a video answer arriving from here on starts nothing. Find is used
// because the scene manager may no longer be there to unsubscribe from.
SkinGameSceneController::~SkinGameSceneController() {
    *alive_ = false;
    if (auto* scenes = Context().Find<SceneManager>()) {
        scenes->OnSceneChange().Unsubscribe(sceneChangeToken_);
    }
}

void SkinGameSceneController::OnCreate() {
    layout_ = BuildSkinGameLayout(Context().Get<engine::UiSystem>(), Root());
    for (const auto& item : layout_.items) {
        listSkinItems_.push_back(item.get());
    }
    ShowTexts();
}

void SkinGameSceneController::ShowTexts() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    layout_.lbTitle->SetText(texts.Get("skins_title"));
    for (std::size_t i = 0; i < listSkinItems_.size(); ++i) {
        listSkinItems_[i]->SetTexts(texts.Get("skin_name_" + std::to_string(i)),
                                    texts.Get("skins_try"), texts.Get("skins_use"),
                                    texts.Get("skins_in_use"));
    }
}

void SkinGameSceneController::OnFirstFrame() {
    SceneController::OnFirstFrame();
    for (std::size_t i = 0; i < listSkinItems_.size(); ++i) {
        SkinGameItem& item = *listSkinItems_[i];
        // The handlers capture this number by value, since they run long after the loop has ended.
        // The same number becomes the card's skinId, which CheckSkinStates looks up.
        const int skin = static_cast<int>(i);
        item.skinId = skin;
        item.TryButton().AddOnClick([this, skin] { OnBtnTryClicked(skin); });
        item.BuyButton().AddOnClick([this, skin] { OnBtnBuyClicked(skin); });
        item.UseNowButton().AddOnClick([this, skin] { OnBtnUseNowClicked(skin); });
    }
}

void SkinGameSceneController::OnActivate() {
    SceneController::OnActivate();
    SceneManager& scenes = Context().Get<SceneManager>();
    anmController_.SetTrigger(scenes.BeforeScene() == Scenes::HomeUI ? "showtoleft"
                                                                     : "showtoright");
    // Dropping the old token first keeps a single subscription even when two activations come
    // without a deactivation between them.
    scenes.OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ =
        scenes.OnSceneChange().Subscribe([this](Scenes scene) { OnSceneChange(scene); });
    // The language may have changed since the screen was made.
    ShowTexts();
    CheckSkinStates();
}

void SkinGameSceneController::OnDeactivate() {
    Context().Get<SceneManager>().OnSceneChange().Unsubscribe(sceneChangeToken_);
    sceneChangeToken_ = engine::EventToken::None;
}

void SkinGameSceneController::OnSceneChange(Scenes scene) {
    anmController_.SetTrigger(scene == Scenes::HomeUI ? "hidetoright" : "hidetoleft");
}

void SkinGameSceneController::OnBack() {
    Context().Get<SceneManager>().OpenExitConfirmation();
}

// A profile without a list of skins counts as owning none, so this answers false instead of
// failing.
bool SkinGameSceneController::IsUnlocked(int skinID) {
    const std::vector<int>* owned = Context().Get<ProfileHelper>().ListUnlockedSkinGames();
    return owned != nullptr && std::find(owned->begin(), owned->end(), skinID) != owned->end();
}

bool SkinGameSceneController::IsSelectedSkin(int skinID) {
    ProfileHelper& profile = Context().Get<ProfileHelper>();
    // The list is tested only for being there: without it no skin counts as in use, whatever
    // number the profile holds.
    return profile.ListUnlockedSkinGames() != nullptr && profile.SelectedSkinGame() == skinID;
}

void SkinGameSceneController::CheckSkinStates() {
    for (SkinGameItem* item : listSkinItems_) {
        item->CheckUnlockSkin(IsUnlocked(item->skinId), IsSelectedSkin(item->skinId));
    }
}

void SkinGameSceneController::OnBtnBuyClicked(int skinId) {
    if (IsUnlocked(skinId)) {
        return;
    }
    const int price = SkinGameItem::Price(skinId);
    ProfileHelper& profile = Context().Get<ProfileHelper>();
    std::vector<int>* owned = profile.ListUnlockedSkinGames();
    // The price must be covered in full: skin 2 costs 199, so 198 diamonds buy nothing and 199 are
    // enough. Any refusal leaves the profile as it was.
    if (!profile.IsInit() || owned == nullptr || profile.CurrentDiamond() < price) {
        return;
    }
    ChangeDiamonds(profile, -price, "skin " + std::to_string(skinId));
    owned->push_back(skinId);
    // Saving comes after both the charge and the new entry, so that the saved profile has the two
    // together. The bought skin is not put in use; that takes a press of its own.
    profile.SaveLocalUserData();
    CheckSkinStates();
}

void SkinGameSceneController::OnBtnUseNowClicked(int skinId) {
    if (!IsUnlocked(skinId)) {
        return;
    }
    ProfileHelper& profile = Context().Get<ProfileHelper>();
    profile.SetSelectedSkinGame(skinId);
    profile.SaveLocalUserData();
    CheckSkinStates();
}

void SkinGameSceneController::OnBtnTryClicked(int skinId) {
    engine::Log::Info("OnBtnTryClicked: {}", skinId);
    // The answer may come after the screen is destroyed, so the callback holds a weak reference
    // and checks it before touching any member through this.
    std::weak_ptr<bool> alive = alive_;
    video_.UserChoseToWatchAd([this, alive, skinId](bool earned) {
        const auto shown = alive.lock();
        if (earned && shown && *shown) {
            StartTrial(skinId);
        }
    });
}

// The song is drawn before the session is touched, so a draw without a result leaves the session
// unchanged. The tried skin travels in session.skinId, and the profile's selected skin is not
// written.
void SkinGameSceneController::StartTrial(int skinId) {
    SongRef song = SongHelper::RandomOpendedSong(Context());
    if (!song) {
        // Nothing the player may play: no run, and nothing changed.
        return;
    }
    auto level = std::make_shared<LevelDataModel>();
    level->songData = std::move(song);
    SessionDataModel& session = Context().Get<GameManager>().SessionData();
    session.songFromClickRewardVideoAd = false;
    session.songFromDailyMission = false;
    session.currentLevel = std::move(level);
    session.skinId = skinId;
    Context().Get<SceneManager>().OpenScene(Scenes::MainGame, std::string("try_use_skin"), false);
}

}  // namespace vandor::keyfall
