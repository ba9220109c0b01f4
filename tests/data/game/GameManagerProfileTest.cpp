/*
 * Runs the manager with the real ProfileHelper and checks how a player's record is created, saved,
 * restored from its backup, or replaced by a new one when neither copy reads. The fixture loads
 * the configuration and connects the profile but does not load the player, so a test can put files
 * in place before it calls Start. Restart swaps only the profile: the manager and the folder stay,
 * and the new profile knows just what is on disk.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/game/GameManager.h"
#include "data/game/GameManagerTestSupport.h"
#include "data/player/ProfileHelper.h"
#include "data/player/UserDataJson.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The game data manager with the game's own profile, as the startup sequence joins them.
class GameManagerProfileTest : public ::testing::Test, protected GameManagerFixture {
  protected:
    GameManagerProfileTest() {
        // The 35 is what a new player's diamonds are checked against, so the configuration is
        // loaded before any test starts the profile.
        Packaged().Put("config.json", R"({"firstDiamon":35,"maxLifeGuestUser":5})");
        Manager().LoadGameConfigDataFromLocal();
        Connect();
    }

    void Connect() { Manager().ConnectProfile(Host().Context().Get<ProfileHelper>()); }
    // Looked up on each call, because a reference kept across Restart would point to the destroyed
    // profile.
    ProfileHelper& Player() { return Host().Context().Get<ProfileHelper>(); }

    // A later start: a profile of its own, loaded from the files on disk.
    void Restart() {
        // The manager is still joined to the old profile after this, so Connect has to follow
        // before Start.
        Host().Context().Destroy<ProfileHelper>();
        Connect();
        Start();
    }

    void Start() {
        Player().Initialize();
        Player().InitializeUserData();
    }

    // Gives nothing both for a missing file and for text that is not a record.
    std::optional<UserDataModel> FileRecord(const std::string& name) {
        const std::optional<std::string> text = ReadWholeFile(InData(name));
        return text ? ReadRecord<UserDataModel>(*text) : std::nullopt;
    }
};

TEST_F(GameManagerProfileTest, FirstStartMakesANewPlayerAndCountsTheStart) {
    Manager().LoadLocalGameData();
    Manager().SaveGameData();
    Start();

    const std::optional<UserDataModel>& record = Player().RawUserData();
    ASSERT_TRUE(record);
    // Not the 5 of maxLifeGuestUser; the diamonds below do come from the configuration.
    EXPECT_EQ(record->life, 20);
    EXPECT_EQ(record->diamond, 35);
    EXPECT_EQ(record->unlockedSkinGames, (std::vector<int>{0}));
    EXPECT_EQ(record->dataVersion, 0);
    // The new record lives in memory until the first save, which also raises dataVersion from 0 to
    // 1.
    EXPECT_FALSE(ReadWholeFile(InData("lkh4569")));

    Manager().SaveUserData();
    const std::optional<UserDataModel> saved = FileRecord("lkh4569");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->dataVersion, 1);
    EXPECT_EQ(saved->diamond, 35);
    EXPECT_EQ(saved->lastsyncDevice, Manager().DeviceID());
    EXPECT_EQ(ReadWholeFile(InData("gf0gf9h8")), R"({"numStart":1,"lastPlaySongID":""})");
}

TEST_F(GameManagerProfileTest, ATruncatedPlayerFileIsRecoveredFromItsBackup) {
    Start();
    Player().SetCurrentDiamond(50);  // saved at once: the first file
    Player().SetCurrentDiamond(60);  // the file with 50 becomes the backup
    ASSERT_EQ(FileRecord("lkh4569.bak")->diamond, 50);
    std::string main = *ReadWholeFile(InData("lkh4569"));
    // Half of the text has lost its closing brace and cannot be read as a record.
    main.resize(main.size() / 2);
    WriteWholeFile(InData("lkh4569"), main);

    LogCapture log;
    Restart();
    ASSERT_TRUE(Player().RawUserData());
    EXPECT_EQ(Player().CurrentDiamond(), 50);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the backup lkh4569.bak was restored"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Could not de-serialize user data..."));
    EXPECT_EQ(ReadWholeFile(InData("lkh4569.unreadable")), main);

    Player().SetCurrentDiamond(70);
    EXPECT_EQ(FileRecord("lkh4569")->diamond, 70);
    // Still 50: the save after the recovery must not push the truncated file over the good backup.
    EXPECT_EQ(FileRecord("lkh4569.bak")->diamond, 50);
}

TEST_F(GameManagerProfileTest, WhenNeitherFileReadsTheErrorIsLoggedAndANewPlayerStarts) {
    WriteWholeFile(InData("lkh4569"), R"({"diamond":)");
    WriteWholeFile(InData("lkh4569.bak"), "not a record");

    LogCapture log;
    Start();
    // One error for the whole load, not one for each file.
    EXPECT_EQ(log.Count("Could not de-serialize user data..."), 1u);
    ASSERT_TRUE(Player().RawUserData());
    EXPECT_EQ(Player().CurrentDiamond(), 35);
    EXPECT_TRUE(Player().IsUserDataInitialized());
}

}  // namespace
}  // namespace vandor::keyfall
