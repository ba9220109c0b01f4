#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/AnalyticsSink.h"

namespace vandor::backends::headless {

// Keeps every event in the order sent, for tests to read. The social SDK starts
// at once unless the test holds it back.
class RecordingAnalyticsSink : public platform::AnalyticsSink {
  public:
    struct CustomEvent {
        std::string name;
        platform::AnalyticsParameters parameters;
        bool operator==(const CustomEvent&) const = default;
    };

    void LogCustomEvent(const std::string& name,
                        const platform::AnalyticsParameters& parameters) override {
        customEvents.push_back({name, parameters});
        sent.push_back(name);
    }
    void LogNamedEvent(const std::string& name) override {
        namedEvents.push_back(name);
        sent.push_back(name);
    }
    std::string CheckDependencies() override { return dependencyStatus; }
    bool IsSocialInitialized() const override { return socialInitialized; }
    void InitializeSocial(std::function<void()> onInitialized) override {
        ++socialInitializations;
        if (holdSocialInitialization) {
            pendingSocialInitialization = std::move(onInitialized);
            return;
        }
        socialInitialized = true;
        if (onInitialized) {
            onInitialized();
        }
    }
    void ReportAppActive() override { ++activations; }

    // Ends a held initialisation, as the SDK would later.
    void CompleteSocialInitialization() {
        socialInitialized = true;
        if (auto done = std::move(pendingSocialInitialization)) {
            pendingSocialInitialization = nullptr;
            done();
        }
    }

    std::vector<CustomEvent> customEvents;
    std::vector<std::string> namedEvents;
    // Every event's name, custom and named alike, in the order sent.
    std::vector<std::string> sent;
    std::string dependencyStatus = "Available";
    bool socialInitialized = false;
    bool holdSocialInitialization = false;
    int socialInitializations = 0;
    int activations = 0;

  private:
    std::function<void()> pendingSocialInitialization;
};

}  // namespace vandor::backends::headless
