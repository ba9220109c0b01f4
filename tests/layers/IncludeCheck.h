#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vandor::layers {

// Reads every #include of the C++ files in src/, apps/, tests/, bench/ and fuzz/ of
// a repository and judges it against the repository's src/LAYERS, and refuses a
// CMakeLists.txt there that compiles a source outside its own folder. Returns one line
// per fault, "path:line: what is wrong", paths relative to the repository; empty
// when every include keeps to the layers.
std::vector<std::string> CheckIncludes(const std::filesystem::path& repository);

}  // namespace vandor::layers
