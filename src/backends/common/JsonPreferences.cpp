/*
 * Keeps the preferences in memory as a JSON object, loaded once by the constructor and written
 * back only by Save(). The getters look only at the in-memory object, and give the caller's
 * fallback for a missing key or a value of another type. Changes made since the last Save() are
 * lost when the object goes away.
 */
#include "backends/common/JsonPreferences.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace vandor::backends {

using engine::Log;

JsonPreferences::JsonPreferences(platform::FileSystem& files, std::string path)
    : files_(files), path_(std::move(path)) {
    Load();
}

void JsonPreferences::Load() {
    // On a first run there is no file; the empty object stays, without a warning.
    if (!files_.Exists(path_)) {
        return;
    }
    const auto bytes = files_.ReadAll(path_);
    nlohmann::ordered_json parsed;
    if (bytes) {
        // The last argument turns off exceptions: broken text gives a discarded value, which is
        // tested below.
        parsed = nlohmann::ordered_json::parse(bytes->begin(), bytes->end(), nullptr, false);
    }
    if (bytes && !parsed.is_discarded() && parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    // Keep the unreadable file for the player to recover; the next Save must not
    // destroy it.
    const std::string aside = path_ + ".unreadable";
    Log::Warning("Preferences file {} is unreadable; starting with defaults, old file kept as {}",
                 path_, aside);
    if (bytes) {
        files_.WriteAll(aside, *bytes);
    }
}

int JsonPreferences::GetInt(const std::string& key, int fallback) const {
    const auto it = values_.find(key);
    // A number written as 3.0 is a float to the library and gives the fallback here.
    if (it == values_.end() || !it->is_number_integer()) {
        return fallback;
    }
    // Read as 64 bits first, so 3000000000 is seen not to fit an int instead of being cut down.
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(value);
}

float JsonPreferences::GetFloat(const std::string& key, float fallback) const {
    const auto it = values_.find(key);
    // An integer is refused, but whole floats survive a save: the library writes 2.0f as 2.0.
    if (it == values_.end() || !it->is_number_float()) {
        return fallback;
    }
    const double value = it->get<double>();
    return std::isfinite(value) ? static_cast<float>(value) : fallback;
}

std::string JsonPreferences::GetString(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void JsonPreferences::Save() {
    const std::string text = values_.dump();
    // After a failed write the values stay in memory, so a later Save can try again.
    if (!files_.WriteAll(path_, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        Log::Error("Cannot save preferences to {}", path_);
    }
}

}  // namespace vandor::backends
