/*
 * Runs the popup from its opening to one of two ends: the lost run resumes or it finishes. Opening
 * shuts the board to taps and starts the countdown, and closing undoes both. Timeout and the Back
 * key both lead to FinishGame, while diamonds and an earned video reward both lead to ResumeRun.
 * Each end stops the countdown, closes the scene and only then calls the game screen that was
 * handed over in the scene data.
 */
#include "gameplay/match/ContinuePopUpController.h"

#include <string>
#include <utility>

#include "core/navigation/SceneManager.h"
#include "data/game/DiamondLedger.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/match/MainGameSceneController.h"
#include "gameplay/run/Counter.h"

namespace vandor::keyfall {

ContinuePopUpController::ContinuePopUpController(engine::GameContext& context,
                                                 MatchServices services)
    : SceneController(context), services_(std::move(services)) {}

ContinuePopUpController::~ContinuePopUpController() = default;

void ContinuePopUpController::OnCreate() {
    // Must be read before the layout is built, because the label gets this number; the charge
    // later uses the same one.
    priceToContinue_ = services_.gameplay.Config().startingPriceToContinue;
    layout_ = BuildContinuePopupLayout(Context(), Root(), priceToContinue_);
    layout_.btnContinueByDiamond->AddOnClick([this] { ContinueGameByDiamond(); });
    layout_.btnContinueByWatchAds->AddOnClick([this] { ContinueGameByWatchAds(); });
}

void ContinuePopUpController::OnActivate() {
    SceneController::OnActivate();
    ++opening_;
    SetBoardInput(false);
    StartCountDown();
}

void ContinuePopUpController::OnDeactivate() {
    SceneController::OnDeactivate();
    layout_.countdown->StopCountdown();
    SetBoardInput(true);
}

void ContinuePopUpController::SetBoardInput(bool open) {
    // The lookup may find no board, for instance when the popup opens without a game screen; then
    // there is nothing to lock.
    if (auto* board = Context().Find<InGameUIController>()) {
        board->canTouch = open;
    }
}

void ContinuePopUpController::OnReceiveData(const engine::SceneData& data) {
    SceneController::OnReceiveData(data);
    OnSet(data);
}

void ContinuePopUpController::OnSet(const engine::SceneData& data) {
    // The data must hold exactly a MainGameSceneController*, which is what the game screen passes
    // as `this`. Get gives a pointer to that stored pointer, hence the second dereference.
    MainGameSceneController* const* game =
        data.Holds<MainGameSceneController*>() ? data.Get<MainGameSceneController*>() : nullptr;
    maingame_ = game != nullptr ? *game : nullptr;
    // The widgets are reused at every opening and two early returns follow, so whatever the last
    // opening showed is hidden first.
    layout_.starView->SetActive(false);
    layout_.crownView->SetActive(false);
    layout_.lbEncourageMessage->SetActive(false);
    layout_.lbSupportiveMessage->SetActive(false);
    if (maingame_ == nullptr) {
        engine::Log::Warning("The continue popup was opened without its game screen");
        return;
    }
    const int stars = Context().Get<Counter>().GetQuantity(Counter::KeyStar);
    const int tiles = maingame_->Gameplay().GetNumTileTillNextStar(stars);
    // With five stars there is no next one, so neither message nor row appears. With 2 stars the
    // text tells the tiles left to the third and the row shows 3.
    if (stars >= 5) {
        return;
    }
    engine::Log::Info("STARRRRRRRR:" + std::to_string(stars + 1));
    const auto& texts = Context().Get<engine::Localization>();
    layout_.lbSupportiveMessage->SetText(texts.Get("pu_continue_supportive1") +
                                         std::to_string(tiles) +
                                         texts.Get("pu_continue_supportive2"));
    layout_.lbSupportiveMessage->SetActive(true);
    layout_.starView->SetActive(true);
    layout_.starView->ShowNumRecord(stars + 1, true);
}

void ContinuePopUpController::StartCountDown() {
    layout_.countdown->DoCountdown(kCountdownSeconds, kCountdownStep, [this] { FinishGame(); });
}

void ContinuePopUpController::OnBack() {
    FinishGame();
}

void ContinuePopUpController::FinishGame() {
    services_.gameplay.analytics.LogClickItem(ClickItem::FinishGame);
    // Stopping first drops the callback, so the timeout cannot finish the run a second time after
    // the Back key.
    layout_.countdown->StopCountdown();
    // The popup closes before EndGame opens the result screen, so the close cannot hit the new
    // screen.
    Context().Get<SceneManager>().CloseScene();
    if (maingame_ != nullptr) {
        maingame_->EndGame();
    }
}

void ContinuePopUpController::ContinueGameByDiamond() {
    ProfileHelper& profile = Context().Get<ProfileHelper>();
    // A balance equal to the price is enough. Below it nothing is charged, and with the countdown
    // stopped the popup stays open without a time limit.
    if (profile.CurrentDiamond() < priceToContinue_) {
        // The video and the Back key remain.
        layout_.countdown->StopCountdown();
        return;
    }
    ChangeDiamonds(profile, -priceToContinue_, "continue");
    services_.gameplay.analytics.LogClickItem(ClickItem::ContinueGame);
    ResumeRun();
}

void ContinuePopUpController::ContinueGameByWatchAds() {
    // The number is copied into the callback, which may run much later. A video begun in opening 1
    // that ends during opening 2 compares 1 with 2 and resumes nothing.
    const int opening = opening_;
    services_.video.UserChoseToWatchAd([this, opening](bool earned) {
        if (!earned) {
            return;
        }
        if (opening != opening_ || !IsActive()) {
            engine::Log::Warning("A rewarded video ended after its continue popup closed");
            return;
        }
        services_.gameplay.analytics.LogClickItem(ClickItem::ContinueGame);
        services_.gameplay.analytics.LogClickItem(ClickItem::RewardAdContinueGame);
        Context().Get<GameManager>().SessionData().songFromClickRewardVideoAd = true;
        ResumeRun();
    });
}

void ContinuePopUpController::ResumeRun() {
    layout_.countdown->StopCountdown();
    Context().Get<SceneManager>().CloseScene();
    if (maingame_ != nullptr) {
        maingame_->ContinueGame(false);
    }
}

}  // namespace vandor::keyfall
