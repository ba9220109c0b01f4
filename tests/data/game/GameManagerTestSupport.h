/*
 * Gives the tests a headless host over temporary folders, so that the game manager can be run on
 * real files without a device. A test fills the packaged folder, writes or reads the data folder
 * through InData, and then drives the manager or host. The manager and the message bus are reached
 * through Instance(), so each new fixture initialises them again and hands the manager its own
 * recording profile.
 */
#pragma once

// A headless device whose packaged resources are a folder the test fills, with a game data
// manager on it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "data/game/GameManager.h"
#include "data/game/RecordingProfile.h"

namespace vandor::keyfall {

inline std::string NewTemporaryFolder(const std::string& prefix) {
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path() /
                        (prefix + "-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

inline std::optional<std::string> ReadWholeFile(const std::string& path) {
    // Binary mode keeps the bytes exactly as they are. A missing file gives nullopt, while an
    // empty one gives an empty string, and the tests rely on that difference.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the content can be read back
    // as soon as the function returns. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << content;
}

// Owns the resources folder; removes it at the end.
class PackagedFolder {
  public:
    PackagedFolder() : path_(NewTemporaryFolder("keyfall-packaged")) {}
    ~PackagedFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PackagedFolder(const PackagedFolder&) = delete;
    PackagedFolder& operator=(const PackagedFolder&) = delete;

    const std::string& Path() const { return path_; }
    void Put(const std::string& fileName, const std::string& content) const {
        WriteWholeFile(path_ + "/" + fileName, content);
    }

  private:
    std::string path_;
};

class GameManagerFixture {
  public:
    explicit GameManagerFixture(platform::WebRequests* web = nullptr)
        : host_(Options(packaged_, web)) {
        MessageBus::Instance().Initialize();
        Manager().Initialize();
        Manager().SetProfile(profile_);
    }

    GameManager& Manager() { return GameManager::Instance(); }
    backends::headless::HeadlessHost& Host() { return host_; }
    const PackagedFolder& Packaged() const { return packaged_; }
    RecordingProfile& Profile() { return profile_; }
    std::string InData(const std::string& name) {
        return host_.Files().PersistentDataPath() + "/" + name;
    }

  private:
    static backends::headless::HeadlessHost::Options Options(const PackagedFolder& packaged,
                                                             platform::WebRequests* web) {
        backends::headless::HeadlessHost::Options options;
        options.fps = 100.0f;
        options.assetsDirectory = packaged.Path();
        options.web = web;
        return options;
    }

    // The order of these members matters: host_ is built from packaged_.Path(), so the folder must
    // come first. Destruction runs the other way, and the host is gone before its folder is
    // removed.
    PackagedFolder packaged_;
    RecordingProfile profile_;
    backends::headless::HeadlessHost host_;
};

}  // namespace vandor::keyfall
