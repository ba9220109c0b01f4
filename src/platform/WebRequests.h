#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandor::platform {

// One fetch in flight. Destroying it releases it: a transfer still running is cancelled.
class WebRequest {
  public:
    virtual ~WebRequest() = default;

    virtual const std::string& Url() const = 0;
    virtual bool IsDone() const = 0;
    // 0 to 1; 1 once done.
    virtual float Progress() const = 0;
    // Empty while running and after a success; the reason once it failed.
    virtual const std::string& Error() const = 0;
    // The body received so far (all of it once done without an error).
    virtual const std::vector<std::uint8_t>& Bytes() const = 0;

    bool HasError() const { return !Error().empty(); }
    std::string Text() const { return std::string(Bytes().begin(), Bytes().end()); }
};

// Fetches http, https and file URLs without blocking the frame.
class WebRequests {
  public:
    virtual ~WebRequests() = default;

    virtual std::unique_ptr<WebRequest> Get(const std::string& url) = 0;
    // Moves the transfers on; the host calls it once per frame, before the game's frame.
    virtual void Pump() {}
};

// "file://" + path, with the characters a URL gives a meaning to (space, "%", "?", "#")
// percent-encoded so that any stored path reads back.
inline std::string FileUrlFromPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') ||
                           std::string_view("/-._~!$&'()*+,;=:@").find(c) != std::string_view::npos;
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return url;
}

// Percent escapes ("%20") decoded; one that is not two hex digits stays as written. In
// a query ("a+b=c") a plus is a space: plusIsSpace.
inline std::string PercentDecoded(std::string_view text, bool plusIsSpace = false) {
    const auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += plusIsSpace && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The path a "file://" URL names, percent-decoded (FileUrlFromPath read back); none for
// other URLs.
inline std::optional<std::string> PathFromFileUrl(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (!url.starts_with(kScheme)) {
        return std::nullopt;
    }
    return PercentDecoded(url.substr(kScheme.size()));
}

}  // namespace vandor::platform
