/*
 * Interface for keeping small typed values by string key: callers read with a fallback, write
 * through the setters and end a batch of changes with Save.
 */
#pragma once

#include <string>

namespace vandor::platform {

// The device's typed key-value store. Changes persist only after Save().
class Preferences {
  public:
    virtual ~Preferences() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    // A result of 0 may be a stored 0 or the default fallback; HasKey tells the two apart.
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& fallback = {}) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void Save() = 0;
};

}  // namespace vandor::platform
