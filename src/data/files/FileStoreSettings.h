#pragma once

// The file store's settings: the salt every protected file is made with. The game holds one
// in its context (GameContext::Get<FileStoreSettings>()); tools build their own, so both
// read and write the same files.

#include <string>

#include "data/files/FilePassword.h"

namespace vandor::engine {
class GameContext;
}

namespace vandor::utils {

struct FileStoreSettings {
    FileStoreSettings() = default;
    explicit FileStoreSettings(engine::GameContext& /*context*/) {}

    // Changing it makes every protected file already on a device unreadable.
    std::string salt = "Keyfall.FileStore.Salt.v1";

    // The protection of a file with `password` (empty: the plain form).
    FilePassword WithPassword(std::string password) const { return {std::move(password), salt}; }
};

}  // namespace vandor::utils
