/*
 * Answers the game's device requests through calls to the page, and settles two values when the
 * device is made: an identifier read from the player's folder, or made and written there, and the
 * language name its caller passes in.
 */
#include "backends/web/WebDevice.h"

#include <cstdlib>
#include <random>

#include "backends/common/SystemLanguage.h"
#include "backends/web/BrowserCalls.h"
#include "engine/core/Log.h"

namespace vandor::backends::web {

namespace {

constexpr int kIdentifierLength = 32;

std::string LoadOrCreateIdentifier(platform::FileSystem& files) {
    const std::string path = files.PersistentDataPath() + "/device-id";
    // A file of any other length counts as missing, so a cut-off identifier is replaced by a new
    // one.
    if (const auto bytes = files.ReadAll(path); bytes && bytes->size() == kIdentifierLength) {
        return std::string(bytes->begin(), bytes->end());
    }
    std::random_device entropy;
    std::mt19937_64 random((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    constexpr char kHex[] = "0123456789abcdef";
    std::string identifier(kIdentifierLength, '0');
    // The low four bits of a draw pick one digit: 1010 is 10 and gives 'a'.
    for (char& c : identifier) {
        c = kHex[random() & 0xF];
    }
    if (!files.WriteAll(path, std::vector<std::uint8_t>(identifier.begin(), identifier.end()))) {
        engine::Log::Warning("Cannot keep the device identifier in {}", path);
    }
    return identifier;
}

}  // namespace

WebDevice::WebDevice(platform::FileSystem& files, std::string language)
    : identifier_(LoadOrCreateIdentifier(files)), language_(std::move(language)) {}

bool WebDevice::IsNetworkReachable() const {
    return kf_online() != 0;
}

void WebDevice::ShowToast(const std::string& text) {
    kf_toast(text.c_str(), kToastSeconds);
}

void WebDevice::ShareText(const std::string& text) {
    kf_share_text(text.c_str());
}

void WebDevice::OpenUrl(const std::string& url) {
    kf_open_url(url.c_str());
}

std::string PageLanguage() {
    char* raw = kf_language();
    const std::string locale = raw != nullptr ? raw : "en";
    // The page's string is ours to free, and only after the copy into locale.
    std::free(raw);
    return LanguageFromLocale(locale);
}

}  // namespace vandor::backends::web
