#pragma once

#include <optional>
#include <string>

#include "backends/web/WebHost.h"
#include "core/startup/WindowedGame.h"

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
    // For scripted pages: the scene of this name as a popup; false when there is none.
    bool OpenPopup(const std::string& scene) { return game_.OpenPopup(scene); }
    // The run as a line of JSON for scripted pages: the top scene, the board's state and
    // its judgements so far, the game's language and the focused text field's text (null
    // without one).
    std::string RunState() const;

  private:
    backends::web::WebHost& host_;
    engine::GameContext& context_;
    WindowedGame game_;
};

}  // namespace vandor::keyfall::web
