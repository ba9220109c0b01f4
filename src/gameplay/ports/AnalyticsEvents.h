#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vandor::keyfall {

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

// Analytics events of a run and its screens: custom events with parameters
// ("Song start" with "Song_name") and named clicks ("Continue Game"). The
// analytics helper implements it.
class AnalyticsEvents {
  public:
    virtual ~AnalyticsEvents() = default;
    virtual void LogCustomEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual void LogClickItem(const std::string& eventName) = 0;
};

// Takes every event and keeps nothing; used where no analytics service runs.
class NullAnalyticsEvents : public AnalyticsEvents {
  public:
    void LogCustomEvent(const std::string& /*name*/,
                        const AnalyticsParameters& /*parameters*/) override {}
    void LogClickItem(const std::string& /*eventName*/) override {}
};

}  // namespace vandor::keyfall
