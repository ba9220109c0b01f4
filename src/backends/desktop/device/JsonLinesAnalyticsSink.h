#pragma once

#include <functional>
#include <string>

#include "platform/AnalyticsSink.h"

namespace vandor::backends::desktop {

// The desktop's analytics: every event is one JSON line appended to a file of the
// data folder, with its UTC time, kind, name and parameters, and nothing about the
// player or the machine. The player may delete the file at any time; the next
// event starts a new one.
class JsonLinesAnalyticsSink : public platform::AnalyticsSink {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit JsonLinesAnalyticsSink(std::string path);

    void LogCustomEvent(const std::string& name,
                        const platform::AnalyticsParameters& parameters) override;
    void LogNamedEvent(const std::string& name) override;
    std::string CheckDependencies() override { return "Available"; }
    bool IsSocialInitialized() const override { return socialInitialized_; }
    void InitializeSocial(std::function<void()> onInitialized) override;
    void ReportAppActive() override;

    const std::string& Path() const { return path_; }

  private:
    void Append(const std::string& kind, const std::string& name,
                const platform::AnalyticsParameters& parameters);

    std::string path_;
    bool socialInitialized_ = false;
    bool failureLogged_ = false;
};

}  // namespace vandor::backends::desktop
