#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/match/MainGameSceneController.h"
#include "gameplay/match/MatchServices.h"
#include "records/LevelDataModel.h"
#include "records/SongTileData.h"

namespace vandor::keyfall {

// The match flow for a host without the rest of the game (the simulator, quick play):
// the match scenes registered with the host's services, plain stand-ins for the
// screens a run ends on, the song in the per-play record, and what the flow decided.
// The navigation and the stack go with the visit, so the context can be used again.
class MatchVisit {
  public:
    enum class End {
        None,
        ContinueOffered,  // the continue popup is open
        Result,           // the result screen is opening
        Home,             // the home screen is opening (a skin trial)
    };

    // A packaged bundle. Without a lookup of their own, the services find this one.
    MatchVisit(engine::GameContext& context, MatchServices services, const SongTileData& bundle);
    // A level that holds its notes (a song file): the screen makes its tiles.
    MatchVisit(engine::GameContext& context, MatchServices services, LevelDataModel level);
    ~MatchVisit();
    MatchVisit(const MatchVisit&) = delete;
    MatchVisit& operator=(const MatchVisit&) = delete;

    // Opens the game screen through the navigation, with the opening's command
    // ("replay" plays the song again on its prepared tiles). While the screen is
    // still leaving after a run, the opening waits for it to be gone.
    void Open(std::string command = {});
    // The screen has prepared the run of this opening (the board waits for the start tap).
    bool IsReady();
    End Decision();
    // In the continue popup: the continue a video buys, or none.
    void TakeContinue();
    void DeclineContinue();

    // Null until the screen's first opening has made it.
    MainGameSceneController* FindGame();
    MainGameSceneController& Game();
    KeyfallGamePlay& Gameplay() { return Game().Gameplay(); }
    InGameUIController& Board();

  private:
    MatchVisit(engine::GameContext& context, MatchServices services,
               std::shared_ptr<LevelDataModel> level);
    void OpenNow(std::string command);
    void OpenWhenLeft();

    engine::GameContext& context_;
    std::optional<std::string> pendingOpen_;
    // The name of the screen the last change went to, from the change's start.
    std::string opening_;
    // The open popup was answered; its close takes effect on the next frame.
    bool popupAnswered_ = false;
    engine::EventToken changeToken_ = engine::EventToken::None;
    engine::UpdateId updateId_ = 0;
};

}  // namespace vandor::keyfall
