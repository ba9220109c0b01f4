/*
 * Picks the save folder from the environment by trying candidates in a fixed order. The choice
 * itself depends on its arguments alone, and nothing here creates the folder.
 */
#include "backends/common/UserDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vandor::backends {

namespace {
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // Unset becomes "", because a std::string must not be built from a null pointer.
    return value != nullptr ? value : "";
}
}  // namespace

std::string UserDataFolderFor(const std::string& xdgDataHome, const std::string& home,
                              const std::string& temporary) {
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute()) {
        return (fs::path(xdgDataHome) / "keyfall").string();
    }
    if (!home.empty()) {
        return (fs::path(home) / ".local" / "share" / "keyfall").string();
    }
    return (fs::path(temporary.empty() ? "/tmp" : temporary) / "keyfall").string();
}

std::string UserDataFolder() {
    // With an error code the lookup doesn't throw; a failure is passed on as "", which ends up as
    // "/tmp/keyfall" if the other two give nothing.
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    return UserDataFolderFor(Environment("XDG_DATA_HOME"), Environment("HOME"),
                             error ? std::string{} : temporary.string());
}

}  // namespace vandor::backends
