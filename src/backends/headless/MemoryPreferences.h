/*
 * Keeps int, float and string settings in one map, where each key holds a single value of a single
 * type. Setters take effect at once, without waiting for a save, and the contents go away with the
 * object.
 */
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/Preferences.h"

namespace vandor::backends::headless {

// Preferences held in memory; Save() only counts, so tests can check it happened.
class MemoryPreferences : public platform::Preferences {
  public:
    // True for a key of whatever type, so a getter of another type may still return its fallback.
    bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }
    int GetInt(const std::string& key, int fallback = 0) const override;
    float GetFloat(const std::string& key, float fallback = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const override;
    // Replaces the earlier value and its type too.
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override {
        values_[key] = value;
    }
    // Erasing an absent key does nothing.
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void Save() override { ++saveCount_; }

    int SaveCount() const { return saveCount_; }

  private:
    std::map<std::string, std::variant<int, float, std::string>> values_;
    int saveCount_ = 0;
};

}  // namespace vandor::backends::headless
