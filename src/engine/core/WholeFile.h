#pragma once

// Reading a whole disk file into memory, with a failure that says why instead of an
// exception or a hang: only regular files are read, so a folder, a device or a named pipe
// with no writer is refused at once.

#include <cstdint>
#include <string>
#include <vector>

namespace vandor::engine {

// The bytes of one file, or the reason there are none.
struct WholeFile {
    std::vector<std::uint8_t> bytes;
    // Empty when the file was read; otherwise one line, "cannot read PATH: why".
    std::string error;

    bool Ok() const { return error.empty(); }
};

WholeFile ReadWholeFile(const std::string& path);

}  // namespace vandor::engine
