#pragma once

#include <string>

namespace vandor::backends {

// Where the player's saves and preferences live: $XDG_DATA_HOME/keyfall, else
// ~/.local/share/keyfall, else a folder under the system's temporary folder.
std::string UserDataFolder();

// The same rule with the environment passed in (empty strings for unset values).
std::string UserDataFolderFor(const std::string& xdgDataHome, const std::string& home,
                              const std::string& temporary);

}  // namespace vandor::backends
