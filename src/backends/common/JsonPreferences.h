#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/FileSystem.h"
#include "platform/Preferences.h"

namespace vandor::backends {

// Preferences kept as one JSON object in a file of the user's data folder.
// Save() replaces the file atomically. A file that cannot be read as such an
// object is set aside (never overwritten) and the game starts with no keys.
class JsonPreferences : public platform::Preferences {
  public:
    JsonPreferences(platform::FileSystem& files, std::string path);

    bool HasKey(const std::string& key) const override { return values_.contains(key); }
    int GetInt(const std::string& key, int fallback = 0) const override;
    float GetFloat(const std::string& key, float fallback = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const override;
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override {
        values_[key] = value;
    }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void Save() override;

    const std::string& Path() const { return path_; }

  private:
    void Load();

    platform::FileSystem& files_;
    std::string path_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace vandor::backends
