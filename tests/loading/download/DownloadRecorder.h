/*
 * Turns a download's callbacks into fields a test can read; each handler writes through the
 * recorder's captured address, so the recorder must stay in place for as long as the download can
 * call back.
 */
#pragma once

// Handlers for a download that write down what they were given, for the download tests.

#include <optional>
#include <string>
#include <vector>

#include "loading/download/AssetDownloader.h"

namespace vandor::keyfall {

struct DownloadRecorder {
    std::vector<float> progress;
    std::optional<std::string> failure;
    std::optional<std::string> body;
    std::string finishedUrl;
    int finishedCount = 0;

    AssetDownloader::ProgressHandler OnProgress() {
        return [this](float value) { progress.push_back(value); };
    }
    AssetDownloader::FailHandler OnFail() {
        return [this](const std::string& error) { failure = error; };
    }
    AssetDownloader::FinishedHandler OnFinished() {
        return [this](const platform::WebRequest& request) {
            body = request.Text();
            finishedUrl = request.Url();
            ++finishedCount;
        };
    }
    // Progress does not count: only a failure or a body ends a wait.
    bool Settled() const { return failure.has_value() || body.has_value(); }
};

}  // namespace vandor::keyfall
