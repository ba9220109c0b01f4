#pragma once

#include <string>

namespace vandor::platform {

// What the phone itself offers beyond input, sound and files.
class Device {
  public:
    virtual ~Device() = default;

    virtual std::string Identifier() const = 0;
    virtual std::string SystemLanguage() const = 0;
    virtual bool IsNetworkReachable() const = 0;
    virtual void ShowToast(const std::string& text) = 0;
    virtual void ShareText(const std::string& text) = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void Quit() = 0;
};

}  // namespace vandor::platform
