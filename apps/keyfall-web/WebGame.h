#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backends/web/WebHost.h"
#include "engine/core/Event.h"

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::keyfall {
class KeyfallGame;
class MainGameSceneController;
}  // namespace vandor::keyfall

namespace vandor::keyfall::web {

// The whole game in the page: the startup sequence, the home screen and every screen
// after it, above the board. Taps go to the screens and the board; D F J K play the
// board's columns while a run is on the game screen; hiding the tab pauses that run.
class WebGame {
  public:
    explicit WebGame(backends::web::WebHost& host);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Where a finger would tap next on the board, in the page's CSS pixels from the
    // canvas's corner: the start tile, else the lowest unplayed tile; none without a run.
    std::optional<engine::Vec2> NextTapOnPage() const;
    // The run as a line of JSON for scripted pages: the top scene, the board's state and
    // its judgements so far.
    std::string RunState() const;

  private:
    MainGameSceneController* RunOnTop() const;
    void OnBackground(bool background);

    backends::web::WebHost& host_;
    engine::GameContext& context_;
    std::unique_ptr<KeyfallGame> game_;
    engine::ScreenStack& stack_;
    engine::EventToken lifecycleToken_ = engine::EventToken::None;
    engine::EventToken focusToken_ = engine::EventToken::None;
    bool pausedRun_ = false;
};

}  // namespace vandor::keyfall::web
