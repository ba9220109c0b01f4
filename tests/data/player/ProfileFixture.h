#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "data/GameConfigModel.h"
#include "data/player/PlayerFile.h"
#include "data/player/ProfileHelper.h"
#include "data/player/ProfileHost.h"
#include "data/player/UserDataJson.h"

namespace vandor::keyfall::test_support {

// Stands in for the game data manager: the user data file through a PlayerFile, the
// configuration, and whether the game board is showing. Counts the writes.
class RecordingProfileHost : public ProfileHost {
  public:
    static constexpr const char* kUserDataFile = "lkh4569";

    RecordingProfileHost(platform::FileSystem& files, ProfileHelper& profile)
        : file(files, kUserDataFile, {}, &IsUserDataText), profile_(profile) {}

    const std::string& DeviceID() override { return device; }
    GameConfigModel& Configuration() override { return configs; }
    void LoadLocalUserData() override { profile_.DeserializeUserData(file.Load()); }
    void SaveUserData() override {
        profile_.IncreaseDataVersion();
        file.Save(profile_.SerializedUserData());
        ++saves;
    }
    bool IsGameBoardShowing() const override { return boardShowing; }
    std::optional<AchievementDumps> DumpAchievements() override { return dumps; }

    PlayerFile file;
    std::string device = "device-1";
    GameConfigModel configs;
    bool boardShowing = false;
    std::optional<AchievementDumps> dumps;
    int saves = 0;

  protected:
    ProfileHelper& profile_;
};

// A headless game with a running bus, a profile wired to the recording host, and a log of
// the kinds the bus delivered.
struct ProfileFixture : ::testing::Test {
    backends::headless::HeadlessHost game;
    engine::GameContext& context = game.Context();
    MessageBus& bus = context.Get<MessageBus>();
    ProfileHelper& profile = context.Get<ProfileHelper>();
    RecordingProfileHost host{game.Files(), profile};
    std::vector<std::string> delivered;

    ProfileFixture() {
        bus.Initialize();
        host.configs.firstDiamon = 35;
        host.configs.maxLifeGuestUser = 5;
        host.configs.maxLifeLinkedUser = 8;
        profile.SetHost(host);
    }

    void Listen(MessageBusType kind) {
        bus.Subscribe(kind, MessageHandler([this](const Message& message) {
                          delivered.push_back(MessageBusTypeName(message.MessageType()));
                      }));
    }

    void StartProfile() {
        profile.Initialize();
        profile.InitializeUserData();
    }

    std::string UserFilePath() {
        return game.Files().PersistentDataPath() + "/" + RecordingProfileHost::kUserDataFile;
    }
};

}  // namespace vandor::keyfall::test_support
