#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/WebRequests.h"

namespace vandor::backends::headless {

// What a scripted URL answers, on the clock's real time counted from the request's start.
struct ScriptedResponse {
    static constexpr float kNever = std::numeric_limits<float>::infinity();

    struct Step {
        float afterSeconds = 0.0f;
        float progress = 0.0f;
    };

    std::vector<std::uint8_t> body;
    std::vector<Step> steps;        // progress reached at these times, in order
    float doneAfterSeconds = 0.0f;  // kNever: the request stalls for ever
    std::string error;              // not empty: the request fails with it when done

    // The body, complete after `seconds`.
    static ScriptedResponse Body(std::string_view text, float seconds = 0.0f);
    // The body in `stepCount` even steps over `seconds`, done at the last one.
    static ScriptedResponse Steady(std::string_view text, float seconds, int stepCount);
    // Reaches `progress` after `afterSeconds` and never moves again.
    static ScriptedResponse Stall(float progress, float afterSeconds);
    static ScriptedResponse Failure(std::string_view error, float seconds = 0.0f);
};

// Web requests for tests: URLs answer as scripted. A "file://" URL nobody scripted reads
// the file on disk; any other unscripted URL fails at once.
class ScriptedWebRequests : public platform::WebRequests {
  public:
    explicit ScriptedWebRequests(const platform::Clock& clock);
    ~ScriptedWebRequests() override;

    // Every later request for `url` answers with `response`, timed from its own start.
    void Script(const std::string& url, ScriptedResponse response);
    void ClearScripts() { scripts_.clear(); }

    std::unique_ptr<platform::WebRequest> Get(const std::string& url) override;

    // Every URL asked for, in order.
    const std::vector<std::string>& RequestedUrls() const { return requested_; }
    // Requests made and not yet released.
    int OpenRequests() const { return *open_; }

  private:
    const platform::Clock& clock_;
    std::map<std::string, ScriptedResponse> scripts_;
    std::vector<std::string> requested_;
    std::shared_ptr<int> open_ = std::make_shared<int>(0);
};

}  // namespace vandor::backends::headless
