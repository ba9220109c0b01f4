/*
 * Turns ad requests into events that wait in a queue until Pump hands them to the listeners. Load
 * records the new ad as live and as waiting to fill, Pump marks it loaded, and its Show then goes
 * to the card or the banner. The lists hold plain pointers to ads their callers own, so an ad's
 * destructor calls Forget to take it out of them.
 */
#include "backends/desktop/ads/HouseAdNetwork.h"

#include <algorithm>
#include <utility>

namespace vandor::backends::desktop {

using platform::AdEvent;
using platform::AdFormat;

class HouseAdNetwork::HouseAd : public platform::Ad {
  public:
    HouseAd(HouseAdNetwork& owner, AdFormat adFormat, Listener onEvent)
        : network(owner), format(adFormat), listener(std::move(onEvent)) {}
    ~HouseAd() override { network.Forget(this); }

    bool IsLoaded() const override { return loaded; }
    void Show() override {
        if (!loaded) {
            return;
        }
        if (format == AdFormat::Banner) {
            network.ShowBanner(this);
            return;
        }
        // A loaded full-window ad shows once: a second Show returns at the check above.
        loaded = false;
        network.Queue(this, AdEvent::Opened);
        // The callbacks hold the network and the bare pointer, so they never read the ad, which
        // may be destroyed by then.
        HouseAdNetwork& owner = network;
        HouseAd* self = this;
        // The card may end after this ad is gone; the queue drops events of dead ads.
        network.card_.Show(
            format, [&owner, self] { owner.Queue(self, AdEvent::EarnedReward); },
            [&owner, self] { owner.Queue(self, AdEvent::Closed); });
    }

    HouseAdNetwork& network;
    AdFormat format;
    bool loaded = false;
    Listener listener;
};

void HouseAdNetwork::Initialize(const std::string& /*key*/, std::function<void()> onInitialized) {
    onInitialized_ = std::move(onInitialized);
}

std::unique_ptr<platform::Ad> HouseAdNetwork::Load(AdFormat format, const std::string& /*unitId*/,
                                                   Listener listener) {
    auto ad = std::make_unique<HouseAd>(*this, format, std::move(listener));
    live_.push_back(ad.get());
    filling_.push_back(ad.get());
    return ad;
}

void HouseAdNetwork::Pump() {
    if (auto done = std::exchange(onInitialized_, nullptr)) {
        done();
    }
    // Runs after the initialized callback and before delivery, so an ad loaded in that callback
    // fills and reports Loaded within this same Pump.
    for (HouseAd* ad : std::exchange(filling_, {})) {
        ad->loaded = true;
        Queue(ad, AdEvent::Loaded);
    }
    // A handler may destroy its ad (a closed video is replaced) or show another.
    for (const Pending& pending : std::exchange(pending_, {})) {
        // This batch has left pending_, so Forget cannot remove entries from it; an earlier
        // handler may have destroyed this ad.
        if (!IsLive(pending.ad)) {
            continue;
        }
        // A copy, because the handler may destroy the ad and with it the stored listener while it
        // runs.
        if (const Listener listener = pending.ad->listener) {
            listener(pending.event);
        }
    }
}

void HouseAdNetwork::Queue(HouseAd* ad, AdEvent event) {
    if (IsLive(ad)) {
        pending_.push_back({ad, event});
    }
}

void HouseAdNetwork::ShowBanner(HouseAd* ad) {
    shownBanner_ = ad;
    banner_.Show();
}

void HouseAdNetwork::Forget(HouseAd* ad) {
    // A destroyed banner leaves the screen, unless a newer one has taken it.
    if (shownBanner_ == ad) {
        shownBanner_ = nullptr;
        banner_.Hide();
    }
    std::erase(live_, ad);
    std::erase(filling_, ad);
    std::erase_if(pending_, [ad](const Pending& pending) { return pending.ad == ad; });
}

bool HouseAdNetwork::IsLive(const HouseAd* ad) const {
    return std::find(live_.begin(), live_.end(), ad) != live_.end();
}

}  // namespace vandor::backends::desktop
