#pragma once

#include <memory>
#include <string>

#include "platform/WebRequests.h"

namespace vandor::backends::web {

// http and https downloads through the browser's fetch (emscripten_fetch), to memory,
// with progress; file URLs read the page's own disk. The browser moves the transfers on
// between frames, so Pump has nothing to do. A response that is not a 2xx status, or a
// body past the size limit, is an error.
class FetchWebRequests : public platform::WebRequests {
  public:
    static constexpr std::size_t kMaxBodyBytes = std::size_t{64} * 1024 * 1024;

    std::unique_ptr<platform::WebRequest> Get(const std::string& url) override;
};

}  // namespace vandor::backends::web
