#pragma once

namespace vandor::keyfall {

// The banner advertisement at the bottom of the result screen, shown while the screen
// is open. The advertising helper implements it.
class BannerAds {
  public:
    virtual ~BannerAds() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

// No advertising service: nothing shows.
class NoBannerAds : public BannerAds {
  public:
    void ShowBanner() override {}
    void HideBanner() override {}
};

}  // namespace vandor::keyfall
