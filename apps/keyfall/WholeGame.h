#pragma once

#include <memory>
#include <string>

#include "backends/desktop/DesktopHost.h"
#include "engine/core/Event.h"

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::keyfall {
class KeyfallGame;
class MainGameSceneController;
}  // namespace vandor::keyfall

namespace vandor::keyfall::desktop {

// The whole game in the window: the startup sequence, the home screen and every
// screen after it, drawn above the board. The window's clicks, wheel and Escape go
// to the screens; the column keys play the board while a run is on the game screen;
// the window going away pauses that run.
class WholeGame {
  public:
    explicit WholeGame(backends::desktop::DesktopHost& host);
    ~WholeGame();
    WholeGame(const WholeGame&) = delete;
    WholeGame& operator=(const WholeGame&) = delete;

    // Opens the scene of this name as a popup, as the game's own screens would.
    void OpenPopup(const std::string& scene);

  private:
    // The game screen when it is the top scene with its board set up: the keys play it.
    MainGameSceneController* RunOnTop();
    void OnBackground(bool background);

    backends::desktop::DesktopHost& host_;
    engine::GameContext& context_;
    std::unique_ptr<KeyfallGame> game_;
    engine::ScreenStack& stack_;
    engine::EventToken lifecycleToken_ = engine::EventToken::None;
    engine::EventToken focusToken_ = engine::EventToken::None;
    // The window's pause stopped a moving run; its return resumes it.
    bool pausedRun_ = false;
};

}  // namespace vandor::keyfall::desktop
