/*
 * Runs downloads through libcurl without blocking. Get loads the library on first use and hands
 * the caller a Transfer, while active_ keeps a plain pointer to it. Each Pump lets curl work,
 * during which Write and Progressed update the transfers, then reads the end messages and calls
 * Finish. A started transfer leaves the multi handle and active_ through Detach, whichever comes
 * first: its end, its destruction by the caller or the owner's shutdown. Nothing here locks, so
 * requests and pumping belong on one thread.
 */
#include "backends/desktop/net/CurlWebRequests.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "backends/desktop/net/CurlLibrary.h"
#include "engine/core/Log.h"

namespace vandor::backends::desktop {

namespace {

constexpr std::size_t kMiB = std::size_t{1024} * 1024;
// With no length announced, progress still grows with every byte (and stays below 1), so a
// steady transfer never looks stalled.
constexpr double kUnknownLengthScale = static_cast<double>(kMiB);

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

}  // namespace

// 67108864 becomes "64 MiB", while 1572864, not a whole number of MiB, stays "1572864 bytes".
std::string DescribeByteLimit(std::size_t bytes) {
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

// One download. curl is given this object's address for its callbacks, so it must stay where it
// was created. A null owner_ means it is detached; curl_ stays held so the easy handle can still
// be freed.
class CurlWebRequests::Transfer : public platform::WebRequest {
  public:
    Transfer(CurlWebRequests& owner, std::string url)
        : owner_(&owner), curl_(owner.curl_), url_(std::move(url)) {
        errorBuffer_.fill('\0');
    }
    ~Transfer() override {
        // Order matters: curl wants an easy handle taken off the multi handle before it is cleaned
        // up.
        Detach();
        if (easy_ != nullptr) {
            curl_->easyCleanup(easy_);
        }
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // False, with the request failed, when curl cannot take it.
    bool Begin() {
        easy_ = curl_->easyInit();
        if (easy_ == nullptr) {
            Detach();
            Fail("Could not start the download");
            return false;
        }
        const WebOptions& options = owner_->options_;
        bool ok = true;
        // After one option fails the rest are skipped and ok stays false. The curl function is
        // variadic, so each value must already have the type curl reads, hence 1L and the
        // curl_off_t cast.
        auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_->easySetopt(easy_, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, url_.c_str());
        set(CURLOPT_PRIVATE, static_cast<void*>(this));
        set(CURLOPT_ERRORBUFFER, errorBuffer_.data());
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_WRITEFUNCTION, &Transfer::Write);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, &Transfer::Progressed);
        set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
        set(CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A server may send us on to another web address, never to a local file.
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, options.maxRedirects);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
        set(CURLOPT_USERAGENT, "Keyfall");
        if (!options.caBundle.empty()) {
            set(CURLOPT_CAINFO, options.caBundle.c_str());
        }
        if (!ok || curl_->multiAddHandle(Multi(owner_->multi_), easy_) != CURLM_OK) {
            // The handle did not join the multi handle and Get has not listed the transfer yet, so
            // there is nothing for Detach to undo.
            owner_ = nullptr;
            Fail("Could not start the download of " + url_);
            return false;
        }
        return true;
    }

    // The transfer ended (curl's message for it was read).
    void Finish(CURLcode result) {
        Detach();
        if (result == CURLE_OK) {
            long status = 0;
            curl_->easyGetinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
            // curl reports success for a 404 page too, so web statuses are judged here: 200
            // passes, 404 fails, and so does a 3xx that was not followed. File downloads skip the
            // test.
            if (IsWeb() && status >= 300) {
                Fail("HTTP error " + std::to_string(status));
            } else {
                done_ = true;
            }
        } else if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
            // Tested before the error buffer, since a refusal by Write reaches curl as a plain
            // write error.
            Fail("The download is larger than the limit of " + DescribeByteLimit(maxBodyBytes_));
        } else if (errorBuffer_[0] != '\0') {
            Fail(errorBuffer_.data());
        } else {
            Fail(curl_->easyStrerror(result));
        }
    }

    // The downloads were shut down under the request, or could not be started at all.
    void Abandon(std::string reason = "The download was cancelled") {
        Detach();
        Fail(std::move(reason));
    }

    const std::string& Url() const override { return url_; }
    bool IsDone() const override { return done_; }
    float Progress() const override {
        if (done_) {
            return 1.0f;
        }
        const auto received = static_cast<double>(body_.size());
        if (expected_ > 0) {
            return static_cast<float>(std::min(1.0, received / static_cast<double>(expected_)));
        }
        // 1 MiB received gives 0.5 and 3 MiB gives 0.75.
        return static_cast<float>(received / (received + kUnknownLengthScale));
    }
    const std::string& Error() const override { return error_; }
    const std::vector<std::uint8_t>& Bytes() const override { return body_; }

  private:
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        // Comparing with the room left avoids overflow from adding sizes, and the min keeps the
        // subtraction from wrapping. With a limit of 100 and 90 bytes held, 10 more fit and 11 are
        // refused.
        if (bytes > self.maxBodyBytes_ - std::min(self.maxBodyBytes_, self.body_.size())) {
            self.tooLarge_ = true;
            return 0;  // curl ends the transfer with a write error
        }
        self.body_.insert(self.body_.end(), reinterpret_cast<const std::uint8_t*>(data),
                          reinterpret_cast<const std::uint8_t*>(data) + bytes);
        return bytes;
    }
    static int Progressed(void* user, curl_off_t downloadTotal, curl_off_t /*downloaded*/,
                          curl_off_t /*uploadTotal*/, curl_off_t /*uploaded*/) {
        // curl passes 0 while the length is unknown, which sends Progress to its second formula.
        static_cast<Transfer*>(user)->expected_ = downloadTotal;
        return 0;
    }

    // Off the multi handle and the owner's list; safe to repeat.
    void Detach() {
        if (owner_ == nullptr) {
            return;
        }
        if (easy_ != nullptr && owner_->multi_ != nullptr) {
            curl_->multiRemoveHandle(Multi(owner_->multi_), easy_);
        }
        owner_->Forget(this);
        owner_ = nullptr;
    }
    bool IsWeb() const {
        const char* scheme = nullptr;
        curl_->easyGetinfo(easy_, CURLINFO_SCHEME, &scheme);
        return scheme != nullptr &&
               (curl_->strequal(scheme, "http") != 0 || curl_->strequal(scheme, "https") != 0);
    }
    void Fail(std::string reason) {
        error_ = std::move(reason);
        // A failed request keeps no partial body, so Bytes is empty whenever Error is set.
        body_.clear();
        body_.shrink_to_fit();
        done_ = true;
    }

    CurlWebRequests* owner_;
    std::shared_ptr<const CurlLibrary> curl_;
    std::string url_;
    CURL* easy_ = nullptr;
    // Copied because Finish detaches, clearing owner_, before it needs the limit for its message.
    // owner_ must stay declared above, as this initialiser reads it.
    std::size_t maxBodyBytes_ = owner_->options_.maxBodyBytes;
    std::vector<std::uint8_t> body_;
    curl_off_t expected_ = 0;
    std::string error_;
    bool done_ = false;
    bool tooLarge_ = false;
    std::array<char, CURL_ERROR_SIZE> errorBuffer_{};
};

CurlWebRequests::CurlWebRequests(WebOptions options) : options_(std::move(options)) {}

CurlWebRequests::~CurlWebRequests() {
    // Callers own the transfers, so they are failed here rather than deleted, and they must leave
    // the multi handle before multiCleanup. Each is popped first, so the Forget inside Abandon
    // finds nothing to erase.
    while (!active_.empty()) {
        Transfer* transfer = active_.back();
        active_.pop_back();
        transfer->Abandon();
    }
    if (multi_ != nullptr) {
        curl_->multiCleanup(Multi(multi_));
    }
}

bool CurlWebRequests::Start() {
    // Later calls repeat the first outcome: a filled unavailable_ means loading is not tried
    // again.
    if (multi_ != nullptr || !unavailable_.empty()) {
        return multi_ != nullptr;
    }
    const auto began = std::chrono::steady_clock::now();
    std::string error;
    std::shared_ptr<const CurlLibrary> curl = CurlLibrary::Load(options_.library, &error);
    void* multi = curl ? curl->multiInit() : nullptr;
    if (multi == nullptr) {
        unavailable_ = "Downloads are unavailable: " +
                       (curl ? std::string("libcurl did not start")
                             : "libcurl (" + options_.library + ") cannot be loaded: " + error);
        engine::Log::Error(unavailable_);
        return false;
    }
    curl_ = std::move(curl);
    multi_ = multi;
    engine::Log::Info(
        "Downloads: libcurl loaded in {:.1f} ms",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
            .count());
    return true;
}

std::unique_ptr<platform::WebRequest> CurlWebRequests::Get(const std::string& url) {
    const bool started = Start();
    auto transfer = std::make_unique<Transfer>(*this, url);
    if (!started) {
        // curl_ is null in this case; Abandon and the destructor don't call through it because
        // easy_ is null too.
        transfer->Abandon(unavailable_);
    } else if (transfer->Begin()) {
        // A failed Begin has already marked the request done with its error, so it is not listed
        // and Pump has nothing to do for it.
        active_.push_back(transfer.get());
    }
    return transfer;
}

void CurlWebRequests::Pump() {
    if (multi_ == nullptr || active_.empty()) {
        return;
    }
    int running = 0;
    curl_->multiPerform(Multi(multi_), &running);
    int queued = 0;
    // Several transfers can end in one multiPerform, so the queue is drained.
    while (CURLMsg* message = curl_->multiInfoRead(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        void* owner = nullptr;
        curl_->easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        if (owner != nullptr) {
            // The result is passed by value because the message may not survive Detach removing
            // its handle.
            static_cast<Transfer*>(owner)->Finish(message->data.result);
        }
    }
}

void CurlWebRequests::Forget(Transfer* transfer) {
    std::erase(active_, transfer);
}

}  // namespace vandor::backends::desktop
