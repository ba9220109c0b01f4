#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/WebRequests.h"

namespace vandor::backends::desktop {

struct WebOptions {
    // A body past this many bytes fails the request.
    std::size_t maxBodyBytes = std::size_t{64} * 1024 * 1024;
    long maxRedirects = 5;
    // Empty: the system's certificate store. TLS peers are always verified.
    std::string caBundle;
    // Loaded at the first request; when it cannot be, every request fails with the reason.
    std::string library = "libcurl.so.4";
};

class CurlLibrary;

// http, https and file downloads on libcurl's multi interface. Pump() moves every transfer
// on without waiting (once a frame), so no thread ever blocks the frame. libcurl itself is
// loaded by the first request, on the thread that makes it.
class CurlWebRequests : public platform::WebRequests {
  public:
    explicit CurlWebRequests(WebOptions options = {});
    ~CurlWebRequests() override;
    CurlWebRequests(const CurlWebRequests&) = delete;
    CurlWebRequests& operator=(const CurlWebRequests&) = delete;

    std::unique_ptr<platform::WebRequest> Get(const std::string& url) override;
    void Pump() override;

    // Transfers started and not yet finished or released.
    std::size_t ActiveCount() const { return active_.size(); }
    const WebOptions& Options() const { return options_; }
    // Whether libcurl was loaded (by a request) and started.
    bool Loaded() const { return multi_ != nullptr; }

    class Transfer;

  private:
    friend class Transfer;
    void Forget(Transfer* transfer);
    // Loads and starts libcurl once; false (the reason in unavailable_) when it cannot be.
    bool Start();

    WebOptions options_;
    // Transfers hold it too: one may outlive its owner, and its handle must still be freed.
    std::shared_ptr<const CurlLibrary> curl_;
    void* multi_ = nullptr;  // CURLM, kept out of this header
    std::string unavailable_;
    std::vector<Transfer*> active_;
};

// "more than 64 MiB" style text for a size limit.
std::string DescribeByteLimit(std::size_t bytes);

}  // namespace vandor::backends::desktop
