#pragma once

namespace vandor::keyfall {

// Whether the advertising service has finished loading; the startup pauses
// between its steps give it time to. The advertising helper answers in the game.
class AdsReadiness {
  public:
    virtual ~AdsReadiness() = default;
    virtual bool IsInitedAndIsLoaded() const = 0;
};

// Ready at once, so startup never pauses.
class ReadyAds : public AdsReadiness {
  public:
    bool IsInitedAndIsLoaded() const override { return true; }
};

}  // namespace vandor::keyfall
