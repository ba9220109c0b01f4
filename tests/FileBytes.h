#pragma once

// A file's bytes as a string, for tests that look at what the game wrote or lay a file in
// its way.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vandor::tests {

// The whole file; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with exactly `bytes`; its folder must exist.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace vandor::tests
