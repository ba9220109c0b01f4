/*
 * Finds resource files under an assets folder and reads them whole. Loading and existence checks
 * all go through Resolve, which turns down unsuitable names and then probes the disk for each
 * known extension. Nothing is cached, so a file may still vanish between Exists and the load.
 */
#include "backends/common/DiskResources.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/WholeFile.h"

namespace vandor::backends {

namespace fs = std::filesystem;

namespace {

// The order decides which file wins: with intro.json and intro.ogg both present, "intro" gives the
// JSON. The empty first entry lets a name that already has its extension match as it stands.
constexpr std::array<const char*, 9> kExtensions = {"",     ".json", ".txt", ".csv", ".bytes",
                                                    ".mid", ".ogg",  ".wav", ".png"};

bool IsSafeName(const std::string& name) {
    // Resource names come from data files; keep them inside the assets folder.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    // Compared part by part, so "a..b.png" passes while "songs/../x" does not.
    for (const auto& part : fs::path(name)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

DiskResources::DiskResources(std::string root) : root_(std::move(root)) {}

std::string DiskResources::Resolve(const std::string& name) const {
    if (!IsSafeName(name)) {
        return {};
    }
    std::error_code error;
    for (const char* extension : kExtensions) {
        fs::path candidate = fs::path(root_) / (name + extension);
        // A folder is passed over, so "songs" can still find songs.json beside a songs directory.
        if (fs::is_regular_file(candidate, error)) {
            return candidate.string();
        }
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> DiskResources::LoadBytes(const std::string& name) const {
    const std::string path = Resolve(name);
    if (path.empty()) {
        return std::nullopt;
    }
    engine::WholeFile file = engine::ReadWholeFile(path);
    if (!file.Ok()) {
        return std::nullopt;
    }
    return std::move(file.bytes);
}

std::optional<std::string> DiskResources::LoadText(const std::string& name) const {
    auto bytes = LoadBytes(name);
    if (!bytes) {
        return std::nullopt;
    }
    // The bytes are copied unchanged, with no decoding or line-ending conversion.
    return std::string(bytes->begin(), bytes->end());
}

bool DiskResources::Exists(const std::string& name) const {
    return !Resolve(name).empty();
}

std::string DefaultAssetsDirectory() {
    // A variable that is set but empty counts as unset.
    if (const char* fromEnvironment = std::getenv("KEYFALL_ASSETS_DIR");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
#ifdef KEYFALL_BUILD_ASSETS_DIR
    return KEYFALL_BUILD_ASSETS_DIR;
#else
    return "assets";
#endif
}

}  // namespace vandor::backends
