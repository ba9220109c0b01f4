#pragma once

// The house ads' share of the window's input: while the card shows, every pointer and key
// event is its own; a press on the banner is the banner's until its release.

#include <functional>
#include <optional>

#include <SDL_events.h>

#include "backends/common/TouchTracker.h"
#include "backends/desktop/ads/HouseAdBanner.h"
#include "backends/desktop/ads/HouseAdCard.h"
#include "engine/math/Vec.h"

struct SDL_Window;

namespace vandor::backends::desktop {

class AdOverlayInput {
  public:
    // A window position in canvas units; none in the letterbox.
    using WindowToCanvas = std::function<std::optional<engine::Vec2>(float x, float y)>;

    AdOverlayInput(HouseAdCard& card, HouseAdBanner& banner, SDL_Window* window,
                   WindowToCanvas toCanvas);

    // True when an ad took the event, so the screen under it must not see it.
    bool Handle(const SDL_Event& event);

  private:
    bool HandleCardEvent(const SDL_Event& event);
    // The banner's release taps it where it lands; the screen under it sees neither.
    bool HandleBannerEvent(const SDL_Event& event);
    bool BannerPointer(TouchSource source, bool down, std::optional<engine::Vec2> canvasPoint);
    std::optional<engine::Vec2> FingerToCanvas(const SDL_TouchFingerEvent& finger) const;

    HouseAdCard& card_;
    HouseAdBanner& banner_;
    SDL_Window* window_;
    WindowToCanvas toCanvas_;
    std::optional<TouchSource> bannerPress_;
};

}  // namespace vandor::backends::desktop
