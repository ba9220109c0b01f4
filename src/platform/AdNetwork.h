#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vandor::platform {

enum class AdFormat { RewardedVideo, Interstitial, Banner };

// What an ad reports back, always on the frame thread.
enum class AdEvent { Loaded, FailedToLoad, Opened, EarnedReward, Closed };

// One ad object of a network, made for one unit id. Destroying it drops the ad
// (a banner leaves the screen) and silences its events.
class Ad {
  public:
    virtual ~Ad() = default;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded ad full screen (a banner at the bottom); does nothing otherwise.
    virtual void Show() = 0;
};

// An advertising network as the game drives it: started once with its key, then
// an ad object per load. Events arrive from Pump, which the host calls once a
// frame, so the game's handlers run on the frame thread.
class AdNetwork {
  public:
    using Listener = std::function<void(AdEvent)>;

    virtual ~AdNetwork() = default;
    // onInitialized runs (from a later Pump or at once) when the network is ready.
    virtual void Initialize(const std::string& key, std::function<void()> onInitialized) = 0;
    // A new ad object for the unit id (empty for a network without units) that
    // requests an ad at once.
    virtual std::unique_ptr<Ad> Load(AdFormat format, const std::string& unitId,
                                     Listener listener) = 0;
    virtual void Pump() {}
};

// No network: nothing ever loads.
class NoAdNetwork : public AdNetwork {
  public:
    void Initialize(const std::string& /*key*/, std::function<void()> /*onInitialized*/) override {}
    std::unique_ptr<Ad> Load(AdFormat /*format*/, const std::string& /*unitId*/,
                             Listener /*listener*/) override {
        return std::make_unique<NeverLoaded>();
    }

  private:
    struct NeverLoaded : Ad {
        bool IsLoaded() const override { return false; }
        void Show() override {}
    };
};

}  // namespace vandor::platform
