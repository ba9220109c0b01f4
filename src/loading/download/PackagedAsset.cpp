#include "loading/download/PackagedAsset.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/FinishedWebRequest.h"

namespace vandor::keyfall {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

bool IsSafeResourceName(std::string_view name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\' || c == ':') {
            return false;
        }
    }
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsPackagedAssetUrl(std::string_view url) {
    return StartsWithNoCase(url, kPackagedAssetScheme);
}

bool IsLocalFileUrl(std::string_view url) {
    return StartsWithNoCase(url, "file:");
}

std::unique_ptr<platform::WebRequest> GetPackagedAsset(const platform::Resources& resources,
                                                       std::string_view url) {
    const std::string name(url.substr(kPackagedAssetScheme.size()));
    if (!IsSafeResourceName(name)) {
        return std::make_unique<platform::FinishedWebRequest>(
            std::string(url), std::vector<std::uint8_t>{}, "Not a packaged file name: " + name);
    }
    auto bytes = resources.LoadBytes(name);
    if (!bytes) {
        return std::make_unique<platform::FinishedWebRequest>(
            std::string(url), std::vector<std::uint8_t>{}, "No packaged file " + name);
    }
    return std::make_unique<platform::FinishedWebRequest>(std::string(url), std::move(*bytes),
                                                          std::string{});
}

bool IsPlayerSongUrl(std::string_view url) {
    return StartsWithNoCase(url, kPlayerSongScheme);
}

std::unique_ptr<platform::WebRequest> GetPlayerSong(const platform::FileSystem& files,
                                                    std::string_view url) {
    const std::string name(url.substr(kPlayerSongScheme.size()));
    if (!IsSafeResourceName(name) || name.find('/') != std::string::npos) {
        return std::make_unique<platform::FinishedWebRequest>(
            std::string(url), std::vector<std::uint8_t>{},
            "Not a player song's file name: " + name);
    }
    const std::string path = files.PersistentDataPath() + files.DirectorySeparator() +
                             kPlayerSongsFolder + files.DirectorySeparator() + name;
    auto bytes = files.ReadAll(path);
    if (!bytes) {
        return std::make_unique<platform::FinishedWebRequest>(
            std::string(url), std::vector<std::uint8_t>{}, "No player song " + name);
    }
    return std::make_unique<platform::FinishedWebRequest>(std::string(url), std::move(*bytes),
                                                          std::string{});
}

}  // namespace vandor::keyfall
