/*
 * Turns the JSON settings text into an AdSettings, starting from the struct's defaults and
 * overwriting the fields the text names. PackagedAdSettings loads the packaged text and hands it
 * to ReadAdSettings; on failure it logs a warning and falls back to the defaults, which leave
 * advertising off.
 */
#include "services/AdSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace vandor::keyfall {

namespace {

// A missing or null key leaves the field alone. A value of the wrong type throws, which makes
// ReadAdSettings refuse the whole document: a number for "testAd" loses the other settings too.
template <typename T>
void Read(const nlohmann::json& document, const char* key, T& field) {
    auto it = document.find(key);
    if (it != document.end() && !it->is_null()) {
        field = it->get<T>();
    }
}

}  // namespace

std::optional<AdSettings> ReadAdSettings(std::string_view text, std::string* error) {
    try {
        const nlohmann::json document = nlohmann::json::parse(text);
        // Looking up a key in a JSON array or number finds nothing, so without this test such a
        // text would pass as valid default settings.
        if (!document.is_object()) {
            if (error != nullptr) {
                *error = "not a JSON object";
            }
            return std::nullopt;
        }
        // For the text {} these defaults are the result: enabled is false and showSplash is true.
        AdSettings settings;
        Read(document, "enabled", settings.enabled);
        Read(document, "rewardVideoAndroid", settings.rewardVideoAndroid);
        Read(document, "interestialAndroid", settings.interestialAndroid);
        Read(document, "splashAndroid", settings.splashAndroid);
        Read(document, "bannerAndroid", settings.bannerAndroid);
        Read(document, "testRewardVideo", settings.testRewardVideo);
        Read(document, "testInterstitial", settings.testInterstitial);
        Read(document, "testBanner", settings.testBanner);
        Read(document, "primaryKey", settings.primaryKey);
        Read(document, "secondaryKey", settings.secondaryKey);
        Read(document, "isPublishedToStore", settings.isPublishedToStore);
        Read(document, "packageAppToRating", settings.packageAppToRating);
        Read(document, "gameName", settings.gameName);
        Read(document, "fakeUnclockSong", settings.fakeUnclockSong);
        Read(document, "fakeRating", settings.fakeRating);
        Read(document, "testAd", settings.testAd);
        Read(document, "showSplash", settings.showSplash);
        return settings;
    } catch (const nlohmann::json::exception& failure) {
        // The reason is optional for the caller, and a successful read leaves it untouched.
        if (error != nullptr) {
            *error = failure.what();
        }
        return std::nullopt;
    }
}

AdSettings PackagedAdSettings(const platform::Resources& resources) {
    const auto text = resources.LoadText("ads");
    if (!text) {
        engine::Log::Warning("No advertising settings are packaged; no advertising");
        return {};
    }
    std::string error;
    if (auto settings = ReadAdSettings(*text, &error)) {
        return *settings;
    }
    engine::Log::Warning("The advertising settings cannot be read ({}); no advertising", error);
    return {};
}

}  // namespace vandor::keyfall
