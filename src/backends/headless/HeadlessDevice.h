/*
 * Answers device queries from plain public fields and turns requests into list entries or a flag,
 * so nothing here reaches the operating system. A query returns whatever its field holds at that
 * moment.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Device.h"

namespace vandor::backends::headless {

// A device whose answers are set by the test; what the game asks of it is recorded.
class HeadlessDevice : public platform::Device {
  public:
    std::string Identifier() const override { return identifier; }
    std::string SystemLanguage() const override { return language; }
    bool IsNetworkReachable() const override { return networkReachable; }
    void ShowToast(const std::string& text) override { toasts.push_back(text); }
    void ShareText(const std::string& text) override { shared.push_back(text); }
    void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
    // Raises the flag and returns, so frames go on until the caller stops stepping.
    void Quit() override { quitRequested = true; }

    std::string identifier = "headless-device";
    std::string language = "English";
    // Starts offline; code that needs the network must set this first.
    bool networkReachable = false;
    bool quitRequested = false;
    std::vector<std::string> toasts;
    std::vector<std::string> shared;
    std::vector<std::string> openedUrls;
};

}  // namespace vandor::backends::headless
