#include "gameplay/run/ReplayFile.h"

#include <filesystem>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/WholeFile.h"

namespace vandor::keyfall {

namespace {

// Far more than a long run's touches; a bigger file is not a replay.
constexpr std::uintmax_t kMaxReplayBytes = 64u << 20;

bool Fail(std::string* error, const std::string& why) {
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

}  // namespace

std::optional<Replay> LoadReplayFile(const std::string& path, std::string* error) {
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    if (!std::filesystem::exists(status)) {
        Fail(error, "no replay file " + path);
        return std::nullopt;
    }
    // A FIFO or a device would block or never end.
    if (!std::filesystem::is_regular_file(status)) {
        Fail(error, path + " is not a regular file");
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, code) > kMaxReplayBytes) {
        Fail(error, path + " is too big to be a replay");
        return std::nullopt;
    }
    const engine::WholeFile file = engine::ReadWholeFile(path);
    if (!file.Ok()) {
        Fail(error, file.error);
        return std::nullopt;
    }
    const std::string text(file.bytes.begin(), file.bytes.end());
    std::string why;
    auto replay = ReplayFromJson(text, &why);
    if (!replay) {
        Fail(error, path + " is not a usable replay: " + why);
    }
    return replay;
}

bool SaveReplayFile(const std::string& path, const Replay& replay, std::string* error) {
    std::error_code code;
    if (std::filesystem::exists(path, code) && !std::filesystem::is_regular_file(path, code)) {
        return Fail(error, path + " is not a regular file; the replay was not written");
    }
    // Replaced in one step, so a run cut off while saving leaves the last replay whole.
    const std::string text = ReplayToJson(replay);
    std::string why;
    if (!engine::AtomicFile::WriteAll(
            path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, &why)) {
        return Fail(error, "cannot write the replay to " + path + ": " + why);
    }
    return true;
}

}  // namespace vandor::keyfall
