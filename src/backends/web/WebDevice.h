#pragma once

#include <string>

#include "platform/Device.h"
#include "platform/FileSystem.h"

namespace vandor::backends::web {

// The browser as the phone: an identifier kept in the player's folder, the page's
// language, the browser's idea of being online, toasts over the page, sharing through
// the browser's share sheet (or the clipboard), links in a new tab. A page cannot quit:
// a quit is remembered and the host stops its frames.
class WebDevice : public platform::Device {
  public:
    static constexpr float kToastSeconds = 2.0f;

    WebDevice(platform::FileSystem& files, std::string language);

    std::string Identifier() const override { return identifier_; }
    std::string SystemLanguage() const override { return language_; }
    bool IsNetworkReachable() const override;
    void ShowToast(const std::string& text) override;
    void ShareText(const std::string& text) override;
    void OpenUrl(const std::string& url) override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const { return quit_; }

  private:
    std::string identifier_;
    std::string language_;
    bool quit_ = false;
};

// The page's language as the game names languages ("English", "Japanese", ...).
std::string PageLanguage();

}  // namespace vandor::backends::web
