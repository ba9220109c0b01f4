/*
 * Builds a log of opened scenes from a stack's focus events, telling a new scene from an uncovered
 * one by a snapshot of what was open at the event before.
 */
#include "simulation/ScreenTrail.h"

#include <algorithm>

#include "engine/screens/ScreenStack.h"

namespace vandor::keyfall::simulation {

ScreenTrail::ScreenTrail(engine::ScreenStack& stack) : stack_(stack) {
    token_ = stack_.SceneFocused().Subscribe([this](const std::string& name) { OnFocused(name); });
}

ScreenTrail::~ScreenTrail() {
    stack_.SceneFocused().Unsubscribe(token_);
}

std::vector<std::string> ScreenTrail::OpenScenes() const {
    std::vector<std::string> open;
    if (std::string screen = stack_.CurrentScreen(); !screen.empty()) {
        open.push_back(std::move(screen));
    }
    for (std::string& popup : stack_.OpenPopups()) {
        open.push_back(std::move(popup));
    }
    return open;
}

void ScreenTrail::OnFocused(const std::string& name) {
    // A scene that was open below the top comes back into view; it did not open again.
    const bool uncovered = !open_.empty() && open_.back() != name &&
                           std::find(open_.begin(), open_.end(), name) != open_.end();
    if (!uncovered) {
        names_.push_back(name);
    }
    // Taken after the test, which needs the earlier state: with Home, A, B open, a focus on A is
    // found below B and adds no name.
    open_ = OpenScenes();
}

}  // namespace vandor::keyfall::simulation
