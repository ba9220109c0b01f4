#pragma once

#include <memory>

#include "engine/screens/SceneController.h"
#include "gameplay/match/ContinuePopupLayout.h"
#include "gameplay/match/MatchServices.h"

namespace vandor::keyfall {

class MainGameSceneController;

// The continue popup (scene "ContinuePopup"): for eight seconds it offers to
// resume the lost run for diamonds or a rewarded video; when time runs out, or
// on the Back key, the run ends and the result screen opens. While it is open
// no tap reaches the board.
class ContinuePopUpController : public engine::SceneController {
  public:
    static constexpr float kCountdownSeconds = 8.0f;
    static constexpr float kCountdownStep = 1.0f;

    ContinuePopUpController(engine::GameContext& context, MatchServices services);
    ~ContinuePopUpController() override;

    void OnSet(const engine::SceneData& data);
    void StartCountDown();
    void FinishGame();
    void ContinueGameByDiamond();
    void ContinueGameByWatchAds();

    // Taken from the configuration when the layout is built; nothing changes it.
    int PriceToContinue() const { return priceToContinue_; }
    MainGameSceneController* MainGame() const { return maingame_; }
    const ContinuePopupLayout& Layout() const { return layout_; }
    CountdownView& Countdown() { return *layout_.countdown; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnReceiveData(const engine::SceneData& data) override;
    void OnBack() override;

  private:
    // Closes the popup and resumes the run at the player's next tap.
    void ResumeRun();
    void SetBoardInput(bool open);

    MatchServices services_;
    ContinuePopupLayout layout_;
    int priceToContinue_ = 0;
    MainGameSceneController* maingame_ = nullptr;
    // Counts the openings, so a video that ends after its popup closed does nothing.
    int opening_ = 0;
};

}  // namespace vandor::keyfall
