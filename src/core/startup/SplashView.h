#pragma once

#include <string>

namespace vandor::keyfall {

// What the startup sequence shows while it works, and the way into the game
// once it is done: the splash screen, or a recording stand-in in tests.
class SplashView {
  public:
    virtual ~SplashView() = default;

    virtual void Initialize() = 0;
    virtual void ShowLoading() = 0;
    // progress from 0 to 1.
    virtual void UpdateLoadProgress(float progress) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void HideMessage() = 0;
    virtual void ShowRetryButton() = 0;
    virtual void HideRetryButton() = 0;
    virtual void EnterGame() = 0;
};

}  // namespace vandor::keyfall
