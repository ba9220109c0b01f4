#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vandor::platform {

// A parameter value as the service takes it: texts stay texts, integers integers.
using AnalyticsValue = std::variant<std::string, int>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// Where the game's analytics go: custom events with named values (the first
// service), bare named events (the second), and the social SDK's word that the
// app is active. Fire and forget: nothing is answered.
class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual void LogCustomEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual void LogNamedEvent(const std::string& name) = 0;
    // The second service's check of what it needs on this device: "Available" or the problem.
    virtual std::string CheckDependencies() = 0;
    virtual bool IsSocialInitialized() const = 0;
    virtual void InitializeSocial(std::function<void()> onInitialized) = 0;
    virtual void ReportAppActive() = 0;
};

// Takes every event and keeps nothing.
class NoAnalyticsSink : public AnalyticsSink {
  public:
    void LogCustomEvent(const std::string& /*name*/,
                        const AnalyticsParameters& /*parameters*/) override {}
    void LogNamedEvent(const std::string& /*name*/) override {}
    std::string CheckDependencies() override { return "Available"; }
    bool IsSocialInitialized() const override { return true; }
    void InitializeSocial(std::function<void()> onInitialized) override {
        if (onInitialized) {
            onInitialized();
        }
    }
    void ReportAppActive() override {}
};

}  // namespace vandor::platform
