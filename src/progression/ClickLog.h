#pragma once

#include <string>

namespace vandor::keyfall {

// Where the buttons the player pressed are counted by name ("Play song in HOME"). The
// analytics helper implements it.
class ClickLog {
  public:
    virtual ~ClickLog() = default;
    virtual void LogClickItem(const std::string& eventName) = 0;
};

}  // namespace vandor::keyfall
