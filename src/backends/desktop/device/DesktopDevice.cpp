/*
 * Carries out what the game asks of the device. Toasts and shared texts become timed overlays that
 * stay in the list until ExpireOverlays drops them, and the network answer is kept for a few
 * seconds; both measure time with the clock given at construction. Web addresses pass a check
 * before they reach the browser. The device identifier is read or made by a separate function, and
 * the constructor takes it ready-made.
 */
#include "backends/desktop/device/DesktopDevice.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>

#include <SDL.h>

#if !SDL_VERSION_ATLEAST(2, 0, 14)
#include <spawn.h>
#include <sys/wait.h>
// posix_spawnp takes the environment explicitly; this passes on the game's own, which the opener
// needs to find the desktop session.
extern char** environ;
#endif

#include "backends/desktop/device/NetworkReachability.h"
#include "backends/desktop/device/SdlClipboard.h"
#include "backends/desktop/device/WebAddress.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace vandor::backends::desktop {

using engine::Log;

namespace {

#if !SDL_VERSION_ATLEAST(2, 0, 14)
// Older SDL cannot open addresses: the desktop's opener, started without a shell so the
// address stays one argument.
void SpawnOpener(const std::string& url) {
    // argv needs writable character pointers, so the program name lives in a local string.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Cannot open {}: xdg-open did not start", url);
        return;
    }
    // The opener hands the address over and ends at once.
    int status = 0;
    // Collects the child's exit status; without the wait each opened address would leave a zombie
    // process.
    waitpid(child, &status, 0);
    // The exit code means something only after a normal exit, so that is tested first; death by a
    // signal also counts as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Warning("Cannot open {}: xdg-open failed", url);
    }
}
#endif

void OpenInBrowser(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Cannot open {}: {}", url, SDL_GetError());
    }
#else
    SpawnOpener(url);
#endif
}

}  // namespace

DesktopDevice::DesktopDevice(const platform::Clock& clock, std::string identifier,
                             std::string language)
    : clock_(clock), identifier_(std::move(identifier)), language_(std::move(language)) {}

bool DesktopDevice::IsNetworkReachable() const {
    const float now = clock_.RealtimeSinceStartup();
    // The first call has no earlier answer and must check. After a check at 10 s, a call at 14 s
    // returns the kept answer and one at 15 s checks again.
    if (!networkKnown_ || now - networkCheckedAt_ >= kNetworkRecheckSeconds) {
        networkReachable_ = HasNetworkInterface();
        networkKnown_ = true;
        networkCheckedAt_ = now;
    }
    return networkReachable_;
}

void DesktopDevice::ShowToast(const std::string& text) {
    overlays_.push_back(
        {OverlayMessage::Kind::Toast, text, clock_.RealtimeSinceStartup(), kToastSeconds});
}

void DesktopDevice::ShareText(const std::string& text) {
    SdlClipboard().SetText(text);
    overlays_.push_back(
        {OverlayMessage::Kind::Share, text, clock_.RealtimeSinceStartup(), kShareSeconds});
}

void DesktopDevice::OpenUrl(const std::string& url) {
    // The system's opener also takes files and other schemes, so everything but http and https
    // must stop here.
    if (!IsWebAddress(url)) {
        Log::Warning("Not opening {}: only http and https addresses go to the browser", url);
        return;
    }
    OpenInBrowser(url);
}

void DesktopDevice::ExpireOverlays() {
    const float now = clock_.RealtimeSinceStartup();
    // A toast shown at 10 s lasts 2.5 s: it is kept at 12.4 s and dropped at 12.5 s.
    std::erase_if(overlays_,
                  [now](const OverlayMessage& m) { return now - m.shownAt >= m.duration; });
}

std::string LoadOrCreateDeviceIdentifier(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(dataFolder) / "device-id";
    std::string identifier;
    // Reading a word skips surrounding white space, so a trailing newline does no harm. A missing
    // file or a word of any other length leads to a new identifier; the characters themselves are
    // not checked.
    if (std::ifstream in(path); in >> identifier && identifier.size() == 32) {
        return identifier;
    }
    std::random_device entropy;
    // Two 32-bit draws fill the upper and lower halves of the 64-bit seed.
    std::mt19937_64 random((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    constexpr char kHex[] = "0123456789abcdef";
    identifier.assign(32, '0');
    for (char& c : identifier) {
        // The low four bits pick one of the 16 digits: 11 gives 'b'.
        c = kHex[random() & 0xF];
    }
    // With an error code the call reports failure without throwing.
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (!engine::AtomicFile::WriteAll(
            path.string(), std::span(reinterpret_cast<const std::uint8_t*>(identifier.data()),
                                     identifier.size()))) {
        Log::Warning("Cannot keep the device identifier in {}", path.string());
    }
    // Returned even when the write failed; it then serves this run only.
    return identifier;
}

}  // namespace vandor::backends::desktop
