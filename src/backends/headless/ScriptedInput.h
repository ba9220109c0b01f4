#pragma once

#include <vector>

#include "platform/Input.h"

namespace vandor::backends::headless {

// Touches set by a test or a bot for the coming frame.
class ScriptedInput : public platform::Input {
  public:
    int TouchCount() const override { return static_cast<int>(touches_.size()); }
    platform::Touch GetTouch(int index) const override {
        return touches_.at(static_cast<std::size_t>(index));
    }

    void Set(std::vector<platform::Touch> touches) { touches_ = std::move(touches); }
    void Add(platform::Touch touch) { touches_.push_back(touch); }
    void Clear() { touches_.clear(); }

  private:
    std::vector<platform::Touch> touches_;
};

}  // namespace vandor::backends::headless
