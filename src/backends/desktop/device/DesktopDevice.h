#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Device.h"

namespace vandor::backends::desktop {

// A message the device shows over the game: a toast, or a shared text (which
// also goes to the clipboard, the desktop's nearest thing to a share sheet).
struct OverlayMessage {
    enum class Kind { Toast, Share };
    Kind kind = Kind::Toast;
    std::string text;
    float shownAt = 0.0f;
    float duration = 0.0f;
};

// The desktop as a phone: identifier kept in the data folder, language from the
// locale, a cheap network check, toasts and shares as on-screen overlays, and web
// addresses (http and https only) opened in the user's browser.
class DesktopDevice : public platform::Device {
  public:
    static constexpr float kToastSeconds = 2.5f;
    static constexpr float kShareSeconds = 4.0f;
    static constexpr float kNetworkRecheckSeconds = 5.0f;

    DesktopDevice(const platform::Clock& clock, std::string identifier, std::string language);

    std::string Identifier() const override { return identifier_; }
    std::string SystemLanguage() const override { return language_; }
    bool IsNetworkReachable() const override;
    void ShowToast(const std::string& text) override;
    void ShareText(const std::string& text) override;
    void OpenUrl(const std::string& url) override;
    void Quit() override { quitRequested_ = true; }

    bool QuitRequested() const { return quitRequested_; }
    // Drops overlays whose time is over; called once a frame.
    void ExpireOverlays();
    const std::vector<OverlayMessage>& Overlays() const { return overlays_; }

  private:
    const platform::Clock& clock_;
    std::string identifier_;
    std::string language_;
    mutable bool networkKnown_ = false;
    mutable bool networkReachable_ = false;
    mutable float networkCheckedAt_ = 0.0f;
    bool quitRequested_ = false;
    std::vector<OverlayMessage> overlays_;
};

// The identifier stored in the data folder, made (random) on the first start.
std::string LoadOrCreateDeviceIdentifier(const std::string& dataFolder);

}  // namespace vandor::backends::desktop
