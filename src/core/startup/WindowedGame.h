#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/startup/KeyfallGame.h"
#include "engine/core/Event.h"
#include "engine/math/Vec.h"

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::keyfall {

class MainGameSceneController;

// The whole game as a host with a screen runs it (a desktop window, a browser tab):
// the screens drawn above the board, the top scene in the log, a moving run paused
// while the host is in the background, and the keys' touches on the board while a
// run is on top. The host wires its own input to it and then calls Start.
class WindowedGame {
  public:
    // hostName says in the log what went away ("window", "tab").
    WindowedGame(engine::GameContext& context, KeyfallGame::Options options, std::string hostName);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // The splash opens and the startup runs.
    void Start();

    engine::ScreenStack& Screens() { return stack_; }
    const engine::ScreenStack& Screens() const { return stack_; }
    // The game screen when it is the top scene with its board set up and playing;
    // while the song loads or failed to, the keys have no board to play.
    MainGameSceneController* RunOnTop() const;
    // Where a column key (0-3) or the start key (none) touches, in screen pixels;
    // nothing without a run on top.
    std::optional<engine::Vec2> KeyPoint(std::optional<int> column) const;
    // Opens the scene of this name as a popup, as the game's own screens would; an
    // unknown name is logged and opens nothing.
    bool OpenPopup(const std::string& scene);
    // Where a finger would tap next on the board, in screen pixels; nothing without a run.
    std::optional<engine::Vec2> NextTap() const;

  private:
    void OnBackground(bool background);

    engine::GameContext& context_;
    std::unique_ptr<KeyfallGame> game_;
    engine::ScreenStack& stack_;
    std::string hostName_;
    engine::EventToken lifecycleToken_ = engine::EventToken::None;
    engine::EventToken focusToken_ = engine::EventToken::None;
    // The host's pause stopped a moving run; its return resumes it.
    bool pausedRun_ = false;
};

}  // namespace vandor::keyfall
