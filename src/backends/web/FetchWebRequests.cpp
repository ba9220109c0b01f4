/*
 * Downloads URLs into memory and reports every failure as a finished request with an error text,
 * not as a null pointer. Get reads file URLs on the spot, turns other schemes away and starts a
 * FetchRequest for http and https. The browser then calls that object's static handlers, which
 * find it through userData and store progress, bytes or an error. Success and failure both end in
 * Finish, which sets done_.
 */
#include "backends/web/FetchWebRequests.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"
#include "platform/FinishedWebRequest.h"

namespace vandor::backends::web {

namespace {

class FetchRequest : public platform::WebRequest {
  public:
    explicit FetchRequest(std::string url) : url_(std::move(url)) {
        emscripten_fetch_attr_t attributes;
        emscripten_fetch_attr_init(&attributes);
        std::strcpy(attributes.requestMethod, "GET");
        attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        // The handlers get only the fetch, so the object's address travels with it. The object
        // must therefore stay where it is, which is why copying is deleted.
        attributes.userData = this;
        attributes.onsuccess = &FetchRequest::Succeeded;
        attributes.onerror = &FetchRequest::Failed;
        attributes.onprogress = &FetchRequest::Moved;
        fetch_ = emscripten_fetch(&attributes, url_.c_str());
        // No handler will come without a fetch, so the request is finished here; otherwise it
        // would never be done.
        if (fetch_ == nullptr) {
            Finish("the browser refused the request");
        }
    }
    ~FetchRequest() override {
        // Closing a running fetch aborts it; no handler runs after this.
        if (fetch_ != nullptr) {
            emscripten_fetch_close(fetch_);
        }
    }
    FetchRequest(const FetchRequest&) = delete;
    FetchRequest& operator=(const FetchRequest&) = delete;

    const std::string& Url() const override { return url_; }
    bool IsDone() const override { return done_; }
    float Progress() const override { return done_ ? 1.0f : progress_; }
    const std::string& Error() const override { return error_; }
    const std::vector<std::uint8_t>& Bytes() const override { return bytes_; }

  private:
    static FetchRequest& Of(emscripten_fetch_t* fetch) {
        return *static_cast<FetchRequest*>(fetch->userData);
    }
    static void Succeeded(emscripten_fetch_t* fetch) {
        FetchRequest& request = Of(fetch);
        if (fetch->status < 200 || fetch->status >= 300) {
            request.Finish("HTTP status " + std::to_string(fetch->status));
            return;
        }
        // Checked before the copy: a body of exactly 67108864 bytes passes, one byte more is an
        // error.
        if (fetch->numBytes > FetchWebRequests::kMaxBodyBytes) {
            request.Finish("the body is larger than 64 MiB");
            return;
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(fetch->data);
        // The fetch owns its data and frees it when closed, so the bytes are copied into the
        // request.
        request.bytes_.assign(data, data + fetch->numBytes);
        request.Finish({});
    }
    static void Failed(emscripten_fetch_t* fetch) {
        FetchRequest& request = Of(fetch);
        // Status 0 means that no HTTP answer came, so there is no code to report; a missing page
        // gives "HTTP status 404".
        request.Finish(fetch->status != 0 ? "HTTP status " + std::to_string(fetch->status)
                                          : std::string("the network request failed"));
    }
    static void Moved(emscripten_fetch_t* fetch) {
        FetchRequest& request = Of(fetch);
        // The total is 0 when the size is unknown; progress then keeps its last value instead of
        // dividing by zero. With 256 of 1024 bytes it becomes 0.25.
        if (fetch->totalBytes > 0) {
            request.progress_ = static_cast<float>(static_cast<double>(fetch->dataOffset) /
                                                   static_cast<double>(fetch->totalBytes));
        }
    }
    // An empty error means success: the bytes stay and nothing is logged. Otherwise the bytes are
    // dropped, so a failed request has no body.
    void Finish(std::string error) {
        error_ = std::move(error);
        done_ = true;
        if (!error_.empty()) {
            bytes_.clear();
            engine::Log::Warning("Download of {} failed: {}", url_, error_);
        }
    }

    std::string url_;
    emscripten_fetch_t* fetch_ = nullptr;
    std::vector<std::uint8_t> bytes_;
    std::string error_;
    float progress_ = 0.0f;
    bool done_ = false;
};

}  // namespace

std::unique_ptr<platform::WebRequest> FetchWebRequests::Get(const std::string& url) {
    if (const auto path = platform::PathFromFileUrl(url)) {
        std::ifstream in(*path, std::ios::binary);
        if (!in) {
            return std::make_unique<platform::FinishedWebRequest>(url, std::vector<std::uint8_t>{},
                                                                  "no such file: " + *path);
        }
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        return std::make_unique<platform::FinishedWebRequest>(url, std::move(bytes), std::string{});
    }
    // rfind from position 0 can match only at the start, so this tests the prefix without
    // searching the whole URL.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        return std::make_unique<platform::FinishedWebRequest>(url, std::vector<std::uint8_t>{},
                                                              "not an http, https or file URL");
    }
    return std::make_unique<FetchRequest>(url);
}

}  // namespace vandor::backends::web
