/*
 * Reads typed values back from the in-memory map. The getters share one rule: a key that is
 * absent, or that holds another type, yields the caller's fallback.
 */
#include "backends/headless/MemoryPreferences.h"

namespace vandor::backends::headless {

int MemoryPreferences::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    // get_if gives null on a type mismatch and nothing is converted: after SetFloat("x", 2.0f),
    // GetInt("x", 7) returns 7.
    if (const int* value = std::get_if<int>(&it->second)) {
        return *value;
    }
    return fallback;
}

float MemoryPreferences::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    if (const float* value = std::get_if<float>(&it->second)) {
        return *value;
    }
    return fallback;
}

std::string MemoryPreferences::GetString(const std::string& key,
                                         const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    // Numbers are not formatted as text; a key last set as an int gives the fallback here.
    if (const std::string* value = std::get_if<std::string>(&it->second)) {
        return *value;
    }
    return fallback;
}

}  // namespace vandor::backends::headless
