#pragma once

// What protects a stored file: its password and the store's salt. An empty password means
// the plain form. Both texts come from settings (FileStoreSettings, a component's own
// settings), never from literals where files are read or written, and are never logged.

#include <string>

namespace vandor::utils {

struct FilePassword {
    std::string password;
    // The same text for reading and writing; at least 4 UTF-16 code units (8 bytes).
    std::string salt;

    bool IsPlain() const { return password.empty(); }
};

}  // namespace vandor::utils
