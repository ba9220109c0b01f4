#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backends/desktop/ads/HouseAdCard.h"
#include "engine/math/Vec.h"
#include "engine/ui/Widget.h"
#include "platform/Device.h"

namespace vandor::backends::desktop {

// The strip at the bottom of the window the desktop shows for a banner: one of our own
// promotions under an "AD" badge. As a network's banner does, it takes the taps on it and
// opens its promotion's page; taps beside it go to the screen under it.
class HouseAdBanner {
  public:
    static constexpr float kHeight = 150.0f;

    explicit HouseAdBanner(platform::Device& device);
    HouseAdBanner(const HouseAdBanner&) = delete;
    HouseAdBanner& operator=(const HouseAdBanner&) = delete;

    void SetPromotionSource(std::function<std::optional<HousePromotion>()> source) {
        source_ = std::move(source);
    }

    // Shows the next promotion; a second Show replaces the first.
    void Show();
    void Hide();
    bool IsShowing() const { return root_.ActiveSelf(); }
    // Whether a point in canvas units falls on the banner while it shows.
    bool Contains(engine::Vec2 canvasPoint) const { return root_.ContainsWorldPoint(canvasPoint); }
    // A tap in canvas units: on the banner, its promotion's page opens (the device opens
    // web addresses only). False when the tap was beside it or no banner shows.
    bool Tap(engine::Vec2 canvasPoint);

    const engine::Widget& Root() const { return root_; }
    const engine::Label& Message() const { return message_; }

  private:
    platform::Device& device_;
    std::function<std::optional<HousePromotion>()> source_;
    std::string link_;
    engine::Widget root_{"HouseAdBanner"};
    engine::Image backdrop_{"backdrop"};
    engine::Image badge_{"badge"};
    engine::Label badgeText_{"lbBadge"};
    engine::Label message_{"lbMessage"};
};

}  // namespace vandor::backends::desktop
