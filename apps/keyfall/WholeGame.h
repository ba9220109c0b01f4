#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "backends/desktop/DesktopHost.h"
#include "core/startup/WindowedGame.h"

namespace vandor::keyfall::desktop {

// The whole game in the window: the startup sequence, the home screen and every
// screen after it, drawn above the board. The window's clicks, wheel and Escape go
// to the screens; the column keys play the board while a run is on the game screen;
// the window going away pauses that run.
class WholeGame {
  public:
    // showAds turns the deployment's advertising on, whatever its settings say.
    WholeGame(backends::desktop::DesktopHost& host, bool showAds);
    ~WholeGame();
    WholeGame(const WholeGame&) = delete;
    WholeGame& operator=(const WholeGame&) = delete;

    // Opens the scene of this name as a popup, as the game's own screens would; the
    // promotion popup gets the next of the configuration's promotions.
    void OpenPopup(const std::string& scene);
    // The promotion popup with the next promotion; its fail-safe opening when there is none.
    void OpenPromotion();

  private:
    // The next of the configuration's promotions, in turn; none when it has none.
    std::optional<backends::desktop::HousePromotion> NextPromotion();

    backends::desktop::DesktopHost& host_;
    engine::GameContext& context_;
    WindowedGame game_;
    std::size_t nextPromotion_ = 0;
};

}  // namespace vandor::keyfall::desktop
