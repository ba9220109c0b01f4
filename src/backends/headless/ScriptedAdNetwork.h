#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdNetwork.h"
#include "platform/Clock.h"

namespace vandor::backends::headless {

// How the scripted network answers the loads of one format.
struct AdScript {
    // Seconds from a load until the ad is ready; none: it never fills.
    std::optional<float> readyAfter = 0.0f;
    // A shown rewarded video is watched to the end (earned), or closed early.
    bool earned = true;
};

// An advertising network whose fills are set by the test: ready at once, after some
// seconds, or never, and rewarded videos earned or closed early. Every start, load
// and show is recorded; events come from Pump, as a real network's on the frame thread.
// It outlives the ads it made.
class ScriptedAdNetwork : public platform::AdNetwork {
  public:
    explicit ScriptedAdNetwork(const platform::Clock& clock) : clock_(clock) {}
    ScriptedAdNetwork(const ScriptedAdNetwork&) = delete;
    ScriptedAdNetwork& operator=(const ScriptedAdNetwork&) = delete;

    // Applies to the loads made from now on.
    void Script(platform::AdFormat format, AdScript script) { scripts_[format] = script; }
    // Every format at once.
    void ScriptAll(AdScript script);
    // One unit, whatever its format's script says.
    void ScriptUnit(const std::string& unitId, AdScript script) { unitScripts_[unitId] = script; }
    // Seconds from Initialize until the network reports itself ready; none: never.
    void SetInitializeAfter(std::optional<float> seconds) { initializeAfter_ = seconds; }

    void Initialize(const std::string& key, std::function<void()> onInitialized) override;
    std::unique_ptr<platform::Ad> Load(platform::AdFormat format, const std::string& unitId,
                                       Listener listener) override;
    void Pump() override;

    struct LoadRecord {
        platform::AdFormat format;
        std::string unitId;
    };
    const std::string& Key() const { return key_; }
    bool Initialized() const { return initialized_; }
    const std::vector<LoadRecord>& LoadsMade() const { return loads_; }
    int Loads(platform::AdFormat format) const;
    int Shows(platform::AdFormat format) const;
    int ShowsOf(const std::string& unitId) const;
    // Ad objects alive now (a destroyed banner is gone).
    int LiveAds(platform::AdFormat format) const;

  private:
    class ScriptedAd;
    struct Pending {
        ScriptedAd* ad;
        platform::AdEvent event;
    };

    void Forget(ScriptedAd* ad);
    void Queue(ScriptedAd* ad, platform::AdEvent event) { pending_.push_back({ad, event}); }
    bool IsLive(const ScriptedAd* ad) const;

    const platform::Clock& clock_;
    std::map<platform::AdFormat, AdScript> scripts_;
    std::map<std::string, AdScript> unitScripts_;
    std::map<std::string, int> unitShows_;
    std::optional<float> initializeAfter_ = 0.0f;
    std::string key_;
    std::function<void()> onInitialized_;
    float initializeAt_ = 0.0f;
    bool initializing_ = false;
    bool initialized_ = false;
    std::vector<LoadRecord> loads_;
    std::map<platform::AdFormat, int> shows_;
    std::vector<ScriptedAd*> live_;
    std::vector<Pending> pending_;
};

}  // namespace vandor::backends::headless
