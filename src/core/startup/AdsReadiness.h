#pragma once

namespace vandor::keyfall {

// Whether the advertising service has finished loading; the startup pauses
// between its steps give it time to. Until there is one, ReadyAds stands in.
class AdsReadiness {
  public:
    virtual ~AdsReadiness() = default;
    virtual bool IsInitedAndIsLoaded() const = 0;
};

// No advertising service: ready at once, so startup never pauses for it.
class ReadyAds : public AdsReadiness {
  public:
    bool IsInitedAndIsLoaded() const override { return true; }
};

}  // namespace vandor::keyfall
