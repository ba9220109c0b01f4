#pragma once

namespace vandor::keyfall {

// The advertising service as navigation sees it: the interstitial shown when
// the result screen opens, and the test switch that always asks for a rating.
// Without one, no advertisement shows and the switch is off.
class FullScreenAds {
  public:
    virtual ~FullScreenAds() = default;
    virtual void ShowFullScreenAd() = 0;
    virtual bool FakeRating() const = 0;
};

}  // namespace vandor::keyfall
