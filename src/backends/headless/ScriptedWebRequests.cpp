/*
 * Answers web requests from scripts, with progress and completion worked out from the clock
 * whenever they are asked for. Get records the URL, chooses a scripted answer, a local file or a
 * failure, and gives a copy of it to a ScriptedRequest. That request compares the time since its
 * own start with the response's times, so nothing has to be pumped. The clock must outlive the
 * requests, which keep a reference to it.
 */
#include "backends/headless/ScriptedWebRequests.h"

#include <algorithm>
#include <utility>

#include "engine/core/WholeFile.h"

namespace vandor::backends::headless {

namespace {

std::vector<std::uint8_t> ToBytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class ScriptedRequest : public platform::WebRequest {
  public:
    ScriptedRequest(std::string url, ScriptedResponse response, const platform::Clock& clock,
                    std::shared_ptr<int> open)
        : url_(std::move(url)),
          response_(std::move(response)),
          clock_(clock),
          start_(clock.RealtimeSinceStartup()),
          open_(std::move(open)) {
        // The counter is shared with ScriptedWebRequests, so a request released after its maker
        // still has a valid int to count down.
        ++*open_;
    }
    ~ScriptedRequest() override { --*open_; }

    const std::string& Url() const override { return url_; }
    bool IsDone() const override { return Elapsed() >= response_.doneAfterSeconds; }
    float Progress() const override {
        if (IsDone()) {
            return 1.0f;
        }
        // The last step already reached wins, so steps must be in ascending time; before the first
        // one progress is 0.
        float progress = 0.0f;
        for (const auto& step : response_.steps) {
            if (step.afterSeconds <= Elapsed()) {
                progress = step.progress;
            }
        }
        return progress;
    }
    // A scripted failure stays hidden until the request is done.
    const std::string& Error() const override { return IsDone() ? response_.error : kNoError; }
    const std::vector<std::uint8_t>& Bytes() const override {
        return IsDone() && response_.error.empty() ? response_.body : kNoBytes;
    }

  private:
    // Error and Bytes return references, so their empty answers need objects that outlive the
    // call.
    static inline const std::string kNoError;
    static inline const std::vector<std::uint8_t> kNoBytes;

    float Elapsed() const { return clock_.RealtimeSinceStartup() - start_; }

    std::string url_;
    ScriptedResponse response_;
    const platform::Clock& clock_;
    float start_;
    std::shared_ptr<int> open_;
};

// The file is read during Get, so later changes on disk do not reach the request. The default
// response time of 0 makes it done at once.
ScriptedResponse ReadLocalFile(const std::string& url) {
    const std::string path = platform::PathFromFileUrl(url).value_or(std::string{});
    engine::WholeFile file = engine::ReadWholeFile(path);
    if (!file.Ok()) {
        return ScriptedResponse::Failure("Cannot read file " + path);
    }
    ScriptedResponse response;
    response.body = std::move(file.bytes);
    return response;
}

}  // namespace

ScriptedResponse ScriptedResponse::Body(std::string_view text, float seconds) {
    ScriptedResponse response;
    response.body = ToBytes(text);
    response.doneAfterSeconds = seconds;
    return response;
}

ScriptedResponse ScriptedResponse::Steady(std::string_view text, float seconds, int stepCount) {
    ScriptedResponse response = Body(text, seconds);
    const int count = std::max(stepCount, 1);
    // The last step is left out because completion itself reports 1. For 4 seconds in 4 steps:
    // 0.25 at 1 s, 0.5 at 2 s, 0.75 at 3 s, then done at 4 s. A count of 1 or less adds no steps.
    for (int i = 1; i < count; ++i) {
        const float fraction = static_cast<float>(i) / static_cast<float>(count);
        response.steps.push_back({seconds * fraction, fraction});
    }
    return response;
}

ScriptedResponse ScriptedResponse::Stall(float progress, float afterSeconds) {
    ScriptedResponse response;
    response.steps.push_back({afterSeconds, progress});
    response.doneAfterSeconds = kNever;
    return response;
}

ScriptedResponse ScriptedResponse::Failure(std::string_view error, float seconds) {
    ScriptedResponse response;
    response.error = std::string(error);
    response.doneAfterSeconds = seconds;
    return response;
}

ScriptedWebRequests::ScriptedWebRequests(const platform::Clock& clock) : clock_(clock) {}

ScriptedWebRequests::~ScriptedWebRequests() = default;

void ScriptedWebRequests::Script(const std::string& url, ScriptedResponse response) {
    scripts_[url] = std::move(response);
}

std::unique_ptr<platform::WebRequest> ScriptedWebRequests::Get(const std::string& url) {
    requested_.push_back(url);
    ScriptedResponse response;
    if (auto it = scripts_.find(url); it != scripts_.end()) {
        // Copied, so a later Script or ClearScripts leaves requests already made unchanged.
        response = it->second;
    } else if (platform::PathFromFileUrl(url)) {
        response = ReadLocalFile(url);
    } else {
        response = ScriptedResponse::Failure("No response scripted for " + url);
    }
    return std::make_unique<ScriptedRequest>(url, std::move(response), clock_, open_);
}

}  // namespace vandor::backends::headless
