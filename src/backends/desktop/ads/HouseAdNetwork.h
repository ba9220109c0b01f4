#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/ads/HouseAdBanner.h"
#include "backends/desktop/ads/HouseAdCard.h"
#include "platform/AdNetwork.h"

namespace vandor::backends::desktop {

// An advertising network of our own for the desktop, which has no advertising SDK:
// every load fills on the next frame, and a shown interstitial or rewarded video is
// the house card, a shown banner the house banner until its ad is destroyed. Events
// come from Pump. It outlives the ads it made.
class HouseAdNetwork : public platform::AdNetwork {
  public:
    HouseAdNetwork(HouseAdCard& card, HouseAdBanner& banner) : card_(card), banner_(banner) {}
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    void Initialize(const std::string& key, std::function<void()> onInitialized) override;
    std::unique_ptr<platform::Ad> Load(platform::AdFormat format, const std::string& unitId,
                                       Listener listener) override;
    void Pump() override;

  private:
    class HouseAd;
    struct Pending {
        HouseAd* ad;
        platform::AdEvent event;
    };

    void ShowBanner(HouseAd* ad);
    void Forget(HouseAd* ad);
    void Queue(HouseAd* ad, platform::AdEvent event);
    bool IsLive(const HouseAd* ad) const;

    HouseAdCard& card_;
    HouseAdBanner& banner_;
    const HouseAd* shownBanner_ = nullptr;
    std::function<void()> onInitialized_;
    std::vector<HouseAd*> live_;
    std::vector<HouseAd*> filling_;
    std::vector<Pending> pending_;
};

}  // namespace vandor::backends::desktop
