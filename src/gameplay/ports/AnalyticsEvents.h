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

// Keeps every event in order; used where no analytics service runs.
class RecordingAnalyticsEvents : public AnalyticsEvents {
  public:
    struct Event {
        std::string name;
        AnalyticsParameters parameters;
    };
    void LogCustomEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        events.push_back({name, parameters});
    }

    std::vector<Event> events;
};

}  // namespace vandor::keyfall
