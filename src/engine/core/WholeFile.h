#pragma once

// Reading a whole disk file into memory, with a failure that says why instead of an
// exception or a hang: only regular files are read, so a folder, a device or a named pipe
// with no writer is refused at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vandor::engine {

// The bytes of one file, or the reason there are none.
struct WholeFile {
    std::vector<std::uint8_t> bytes;
    // Empty when the file was read; otherwise one line, "cannot read PATH: why".
    std::string error;
    // The check's reason alone when a WholeFileCheck refused the file (error says it too).
    std::string refused;

    bool Ok() const { return error.empty(); }
};

WholeFile ReadWholeFile(const std::string& path);

// A look at a file before it is read in full, so a huge file of the wrong kind costs a few
// bytes, not its size in memory.
struct WholeFileCheck {
    std::size_t headBytes = 0;
    // Why the file is not to be read, from its first headBytes bytes (fewer for a shorter
    // file) and its size; empty to read it.
    std::function<std::string(std::span<const std::uint8_t> head, std::uint64_t size)> refuse;
};

// ReadWholeFile, failing with "cannot read PATH: <the check's reason>" when the check refuses.
WholeFile ReadWholeFile(const std::string& path, const WholeFileCheck& check);

}  // namespace vandor::engine
