#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::keyfall::simulation {

// The scenes that opened on a screen stack, in order, popups included: every scene that
// came to the top, except a return to one that a closing popup uncovered.
class ScreenTrail {
  public:
    explicit ScreenTrail(engine::ScreenStack& stack);
    ~ScreenTrail();
    ScreenTrail(const ScreenTrail&) = delete;
    ScreenTrail& operator=(const ScreenTrail&) = delete;

    const std::vector<std::string>& Names() const { return names_; }

  private:
    void OnFocused(const std::string& name);
    // The current screen, then the popups, bottom to top.
    std::vector<std::string> OpenScenes() const;

    engine::ScreenStack& stack_;
    std::vector<std::string> names_;
    // What was open when the last scene came to the top.
    std::vector<std::string> open_;
    engine::EventToken token_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall::simulation
