#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/math/Vec.h"
#include "engine/ui/Widget.h"
#include "platform/AdNetwork.h"
#include "platform/Clock.h"
#include "platform/Device.h"

namespace vandor::backends::desktop {

// One of our own promotions: its text, a packaged picture (a resource name; an
// address is not drawn) and the web page a tap opens.
struct HousePromotion {
    std::string message;
    std::string image;
    std::string link;
};

// The full-window card the desktop shows for an interstitial or a rewarded video:
// a promotion with a countdown and a close button. A rewarded video is earned when
// its countdown ends; closing it before then forfeits the reward. The card ends by
// itself when its countdown is over. While it shows it takes every tap.
class HouseAdCard {
  public:
    static constexpr float kSeconds = 5.0f;

    HouseAdCard(const platform::Clock& clock, platform::Device& device);
    HouseAdCard(const HouseAdCard&) = delete;
    HouseAdCard& operator=(const HouseAdCard&) = delete;

    // Where the promotions come from (the configuration, once it is loaded).
    void SetPromotionSource(std::function<std::optional<HousePromotion>()> source) {
        source_ = std::move(source);
    }

    bool IsShowing() const { return showing_; }
    // onEarned (rewarded videos only) when the countdown ends, then onClosed.
    void Show(platform::AdFormat format, std::function<void()> onEarned,
              std::function<void()> onClosed);
    // The countdown; once a frame.
    void Update();
    // A tap in canvas units: the close button closes, the promotion opens its page.
    void Tap(engine::Vec2 canvasPoint);
    // Back: the same as the close button.
    void Close();

    const engine::Widget& Root() const { return root_; }
    const engine::Label& Message() const { return message_; }
    const engine::Label& Countdown() const { return countdown_; }
    const engine::Image& Picture() const { return picture_; }
    engine::Vec2 CloseButtonCentre() const;

  private:
    void Layout();
    void Finish(bool earned);
    std::string CountdownText(int seconds) const;

    const platform::Clock& clock_;
    platform::Device& device_;
    std::function<std::optional<HousePromotion>()> source_;
    bool showing_ = false;
    platform::AdFormat format_ = platform::AdFormat::Interstitial;
    float shownAt_ = 0.0f;
    std::string link_;
    std::function<void()> onEarned_;
    std::function<void()> onClosed_;
    engine::Widget root_{"HouseAdCard"};
    engine::Image backdrop_{"backdrop"};
    engine::Image badge_{"badge"};
    engine::Label badgeText_{"lbBadge"};
    engine::Image picture_{"imgPromotion"};
    engine::Label message_{"lbMessage"};
    engine::Label countdown_{"lbCountdown"};
    engine::Image close_{"btnClose"};
    engine::Label closeText_{"lbClose"};
};

}  // namespace vandor::backends::desktop
