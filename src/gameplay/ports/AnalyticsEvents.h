#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vandor::keyfall {

using AnalyticsParameters = std::vector<std::pair<std::string, std::string>>;

// Custom analytics events of a run ("Song start" with "Song_name"). The
// analytics helper implements it.
class AnalyticsEvents {
  public:
    virtual ~AnalyticsEvents() = default;
    virtual void LogCustomEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

// Takes every event and keeps nothing; used where no analytics service runs.
class NullAnalyticsEvents : public AnalyticsEvents {
  public:
    void LogCustomEvent(const std::string& /*name*/,
                        const AnalyticsParameters& /*parameters*/) override {}
};

}  // namespace vandor::keyfall
