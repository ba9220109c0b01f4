#pragma once

#include "gameplay/ports/AnalyticsEvents.h"

namespace vandor::keyfall {

// Where the buttons the player pressed are counted. The analytics helper implements it
// and alone knows the names they are counted under.
class ClickLog {
  public:
    virtual ~ClickLog() = default;
    virtual void LogClickItem(ClickItem item) = 0;
};

}  // namespace vandor::keyfall
