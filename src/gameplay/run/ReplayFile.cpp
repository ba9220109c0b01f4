#include "gameplay/run/ReplayFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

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
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        Fail(error, "cannot read " + path);
        return std::nullopt;
    }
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ReplayToJson(replay);
    out.close();
    if (!out) {
        return Fail(error, "cannot write the replay to " + path);
    }
    return true;
}

}  // namespace vandor::keyfall
