#include "loading/download/StoredAssetName.h"

#include <algorithm>

#include "data/files/StringExtensions.h"

namespace vandor::keyfall {

namespace {

// Longer names fail on common file systems (255 bytes), with room for the store's temporary
// suffixes.
constexpr std::size_t kMaxNameBytes = 200;

bool IsForbiddenInName(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F ||
           std::string_view("/\\<>:\"|?*").find(c) != std::string_view::npos;
}

bool IsUsable(std::string_view name, std::string_view reserved) {
    const bool onlyDots = std::all_of(name.begin(), name.end(), [](char c) { return c == '.'; });
    return !name.empty() && !onlyDots && name.size() <= kMaxNameBytes && name != reserved;
}

}  // namespace

std::string ExtractFileNameFromURL(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    if (slash == std::string_view::npos) {
        return std::string(url);
    }
    return std::string(url.substr(slash));
}

std::int32_t HashText(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

std::string HiddenFileName(std::string_view source) {
    return std::to_string(HashText(source)) +
           std::to_string(HashText(ExtractFileNameFromURL(source)));
}

std::string StoredAssetName(std::string_view source, bool hideRealFileName,
                            std::string_view reserved) {
    std::string name = hideRealFileName ? HiddenFileName(source) : ExtractFileNameFromURL(source);
    name = utils::StringExtensions::StripVietnameseAccent(name);
    std::erase(name, '%');
    if (name.starts_with('/')) {
        name.erase(0, 1);
    }
    std::replace_if(name.begin(), name.end(), IsForbiddenInName, '_');
    if (!IsUsable(name, reserved)) {
        name = HiddenFileName(source);
    }
    return name;
}

}  // namespace vandor::keyfall
