/*
 * Plays an advertising network on the given clock: loads fill and shows are counted, but listeners
 * hear nothing until Pump runs. Load picks a script and gives the caller an ad to own, while live_
 * keeps a plain pointer to it. Pump marks due ads as loaded, queues their events and delivers the
 * queue. The ad's destructor calls Forget, which takes it out of live_ and pending_.
 */
#include "backends/headless/ScriptedAdNetwork.h"

#include <algorithm>
#include <utility>

namespace vandor::backends::headless {

using platform::AdEvent;
using platform::AdFormat;

class ScriptedAdNetwork::ScriptedAd : public platform::Ad {
  public:
    // The ready time is fixed here: a load at 10 s with readyAfter 2.5 is ready at 12.5 s. Without
    // a delay readyAt stays empty and the ad never becomes loaded.
    ScriptedAd(ScriptedAdNetwork& owner, AdFormat adFormat, std::string unit, AdScript adScript,
               float loadedAt, Listener onEvent)
        : network(owner),
          format(adFormat),
          unitId(std::move(unit)),
          script(adScript),
          readyAt(adScript.readyAfter ? std::optional<float>(loadedAt + *adScript.readyAfter)
                                      : std::nullopt),
          listener(std::move(onEvent)) {}
    ~ScriptedAd() override { network.Forget(this); }

    bool IsLoaded() const override { return loaded; }
    void Show() override {
        if (!loaded) {
            return;
        }
        ++network.shows_[format];
        ++network.unitShows_[unitId];
        // A banner stays loaded and queues no events, so each further Show counts again.
        if (format == AdFormat::Banner) {
            return;
        }
        // A full-screen ad is used up by its showing.
        loaded = false;
        // Events reach the listener in the order queued here, from a later Pump and not from
        // inside Show.
        network.Queue(this, AdEvent::Opened);
        if (format == AdFormat::RewardedVideo && script.earned) {
            network.Queue(this, AdEvent::EarnedReward);
        }
        network.Queue(this, AdEvent::Closed);
    }

    ScriptedAdNetwork& network;
    AdFormat format;
    std::string unitId;
    AdScript script;
    std::optional<float> readyAt;
    bool loaded = false;
    Listener listener;
};

void ScriptedAdNetwork::ScriptAll(AdScript script) {
    for (const AdFormat format :
         {AdFormat::RewardedVideo, AdFormat::Interstitial, AdFormat::Banner}) {
        scripts_[format] = script;
    }
}

void ScriptedAdNetwork::Initialize(const std::string& key, std::function<void()> onInitialized) {
    key_ = key;
    onInitialized_ = std::move(onInitialized);
    // With no delay set this stays false, so Pump leaves the callback uncalled. The delay is read
    // only here, so SetInitializeAfter has to come first.
    initializing_ = initializeAfter_.has_value();
    initializeAt_ = clock_.RealtimeSinceStartup() + initializeAfter_.value_or(0.0f);
}

std::unique_ptr<platform::Ad> ScriptedAdNetwork::Load(AdFormat format, const std::string& unitId,
                                                      Listener listener) {
    loads_.push_back({format, unitId});
    AdScript script;
    // A unit's own script wins over its format's; with neither, the default AdScript fills at the
    // next Pump.
    if (auto unit = unitScripts_.find(unitId); unit != unitScripts_.end()) {
        script = unit->second;
    } else if (auto it = scripts_.find(format); it != scripts_.end()) {
        script = it->second;
    }
    auto ad = std::make_unique<ScriptedAd>(*this, format, unitId, script,
                                           clock_.RealtimeSinceStartup(), std::move(listener));
    live_.push_back(ad.get());
    return ad;
}

void ScriptedAdNetwork::Pump() {
    const float now = clock_.RealtimeSinceStartup();
    if (initializing_ && now + 1e-6f >= initializeAt_) {
        initializing_ = false;
        initialized_ = true;
        // Emptied before the call, so the callback runs once and may itself call Initialize again.
        if (auto done = std::exchange(onInitialized_, nullptr)) {
            done();
        }
    }
    for (ScriptedAd* ad : std::vector<ScriptedAd*>(live_)) {
        if (IsLive(ad) && ad->readyAt && now + 1e-6f >= *ad->readyAt) {
            // Cleared so that Loaded is queued only once for an ad.
            ad->readyAt.reset();
            ad->loaded = true;
            Queue(ad, AdEvent::Loaded);
        }
    }
    // A handler may destroy the ad (a closed video is replaced) or show another.
    const std::vector<Pending> due = std::exchange(pending_, {});
    for (const Pending& pending : due) {
        // Forget cleans pending_ but not this local batch, so an ad destroyed by an earlier
        // handler is caught here. Events that handlers queue wait in pending_ for the next Pump.
        if (!IsLive(pending.ad)) {
            continue;
        }
        // Copied because the handler may destroy the ad, and with it the listener that is still
        // running.
        const Listener listener = pending.ad->listener;
        if (listener) {
            listener(pending.event);
        }
    }
}

int ScriptedAdNetwork::Loads(AdFormat format) const {
    return static_cast<int>(std::count_if(loads_.begin(), loads_.end(), [format](const auto& load) {
        return load.format == format;
    }));
}

int ScriptedAdNetwork::Shows(AdFormat format) const {
    auto it = shows_.find(format);
    return it == shows_.end() ? 0 : it->second;
}

int ScriptedAdNetwork::ShowsOf(const std::string& unitId) const {
    auto it = unitShows_.find(unitId);
    return it == unitShows_.end() ? 0 : it->second;
}

int ScriptedAdNetwork::LiveAds(AdFormat format) const {
    return static_cast<int>(
        std::count_if(live_.begin(), live_.end(),
                      [format](const ScriptedAd* ad) { return ad->format == format; }));
}

void ScriptedAdNetwork::Forget(ScriptedAd* ad) {
    std::erase(live_, ad);
    std::erase_if(pending_, [ad](const Pending& pending) { return pending.ad == ad; });
}

bool ScriptedAdNetwork::IsLive(const ScriptedAd* ad) const {
    return std::find(live_.begin(), live_.end(), ad) != live_.end();
}

}  // namespace vandor::backends::headless
