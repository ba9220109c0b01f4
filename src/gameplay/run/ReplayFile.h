#pragma once

#include <optional>
#include <string>

#include "gameplay/run/Replay.h"

namespace vandor::keyfall {

// A replay on disk. Reading refuses, with a message that names the file, anything
// that is not a regular file holding a whole replay.
std::optional<Replay> LoadReplayFile(const std::string& path, std::string* error);
// False, with the reason in `error`, when the file cannot be written.
bool SaveReplayFile(const std::string& path, const Replay& replay, std::string* error);

}  // namespace vandor::keyfall
