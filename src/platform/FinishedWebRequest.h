#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/WebRequests.h"

namespace vandor::platform {

// A request that is over before it is handed out: a file already read, or a URL refused
// before any transfer began.
class FinishedWebRequest : public WebRequest {
  public:
    // A failure has no bytes and the reason as its error.
    FinishedWebRequest(std::string url, std::vector<std::uint8_t> bytes, std::string error = {})
        : url_(std::move(url)), bytes_(std::move(bytes)), error_(std::move(error)) {}

    const std::string& Url() const override { return url_; }
    bool IsDone() const override { return true; }
    float Progress() const override { return 1.0f; }
    const std::string& Error() const override { return error_; }
    const std::vector<std::uint8_t>& Bytes() const override { return bytes_; }

  private:
    std::string url_;
    std::vector<std::uint8_t> bytes_;
    std::string error_;
};

}  // namespace vandor::platform
