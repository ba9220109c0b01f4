#pragma once

#include <functional>
#include <optional>

#include "backends/desktop/ads/HouseAdCard.h"
#include "engine/ui/Widget.h"

namespace vandor::backends::desktop {

// The strip at the bottom of the window the desktop shows for a banner: one of our own
// promotions under an "AD" badge. It only shows; taps go to the screen under it.
class HouseAdBanner {
  public:
    static constexpr float kHeight = 150.0f;

    HouseAdBanner();
    HouseAdBanner(const HouseAdBanner&) = delete;
    HouseAdBanner& operator=(const HouseAdBanner&) = delete;

    void SetPromotionSource(std::function<std::optional<HousePromotion>()> source) {
        source_ = std::move(source);
    }

    // Shows the next promotion; a second Show replaces the first.
    void Show();
    void Hide();
    bool IsShowing() const { return root_.ActiveSelf(); }

    const engine::Widget& Root() const { return root_; }
    const engine::Label& Message() const { return message_; }

  private:
    std::function<std::optional<HousePromotion>()> source_;
    engine::Widget root_{"HouseAdBanner"};
    engine::Image backdrop_{"backdrop"};
    engine::Image badge_{"badge"};
    engine::Label badgeText_{"lbBadge"};
    engine::Label message_{"lbMessage"};
};

}  // namespace vandor::backends::desktop
