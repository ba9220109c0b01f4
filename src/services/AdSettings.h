#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Resources.h"

namespace vandor::keyfall {

// The deployment's advertising settings: whether there is advertising at all, the
// networks' unit ids and keys (with the primary network's test unit ids), and the
// switches the advertising helper carries for other screens. The defaults are a
// deployment without advertising.
struct AdSettings {
    // Off: no network is started and a rewarded video is granted at once.
    bool enabled = false;
    std::string rewardVideoAndroid;
    std::string interestialAndroid;
    std::string splashAndroid;
    std::string bannerAndroid;
    // The primary network's test unit ids, used for every unit in test mode.
    std::string testRewardVideo;
    std::string testInterstitial;
    std::string testBanner;
    std::string primaryKey;
    std::string secondaryKey;
    bool isPublishedToStore = false;
    std::string packageAppToRating;
    std::string gameName;
    bool fakeUnclockSong = false;
    bool fakeRating = false;
    bool testAd = false;
    bool showSplash = true;

    bool operator==(const AdSettings&) const = default;
};

// The settings document (JSON, keys as the field names; a missing key keeps its
// default). Nothing, with the reason, when the text is not such a document.
std::optional<AdSettings> ReadAdSettings(std::string_view text, std::string* error = nullptr);

// The packaged settings ("ads"); missing or unreadable (logged): no advertising.
AdSettings PackagedAdSettings(const platform::Resources& resources);

}  // namespace vandor::keyfall
