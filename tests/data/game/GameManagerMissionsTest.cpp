/*
 * Checks that the daily missions survive a restart in a file of their own, and that damage to that
 * file leaves the player's record as it was. A test plays several starts of the game on one
 * temporary folder, each a GameStart with its own host, so only the files carry state from one
 * start to the next. Progress is changed through the pointer the profile hands out and then
 * written with SaveUserData. Between starts the tests overwrite or remove files, and the next
 * start shows what was read, restored or set aside.
 */
#include <gtest/gtest.h>

#include "CaseName.h"

#include <filesystem>
#include <optional>
#include <string>

#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "data/game/GameManager.h"
#include "data/game/GameManagerTestSupport.h"
#include "data/player/ProfileHelper.h"
#include "data/player/UserDataJson.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// One start of the game on a data folder: its own host, game data manager and profile.
class GameStart {
  public:
    // The manager is joined to the profile before the user data is loaded, so both sides are
    // connected when the record and the missions are read.
    explicit GameStart(const std::string& folder) : host_(Options(folder)) {
        MessageBus::Instance().Initialize();
        Manager().Initialize();
        Manager().ConnectProfile(Player());
        Player().Initialize();
        Player().InitializeUserData();
    }

    // Both references point into this start's host and end with it.
    GameManager& Manager() { return host_.Context().Get<GameManager>(); }
    ProfileHelper& Player() { return host_.Context().Get<ProfileHelper>(); }

  private:
    // Static because it runs in the initialiser of host_, before any member exists.
    static backends::headless::HeadlessHost::Options Options(const std::string& folder) {
        backends::headless::HeadlessHost::Options options;
        options.dataDirectory = folder;
        return options;
    }

    backends::headless::HeadlessHost host_;
};

// The folder belongs to the fixture, so it outlasts each GameStart in a test body and is removed
// only after the last one has gone.
class GameManagerMissionsTest : public ::testing::Test {
  protected:
    GameManagerMissionsTest() : folder_(NewTemporaryFolder("keyfall-missions")) {}
    ~GameManagerMissionsTest() override {
        // The error code overload reports a failed removal instead of throwing, which in a
        // destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string InData(const std::string& name) const { return folder_ + "/" + name; }

    // A first start that plays a little: diamonds spent, two missions, then the save the
    // game makes on the way to the background.
    DailyMissionData PlayAFirstStart() {
        // Local to this function: the host is gone when it returns, and the caller continues with
        // the files alone.
        GameStart game(folder_);
        game.Player().SetCurrentDiamond(50);
        DailyMissionData* missions = game.Player().DailyMissionProgressData();
        // EXPECT with a plain return, because ASSERT macros work only in functions that return
        // void.
        EXPECT_NE(missions, nullptr);
        if (missions == nullptr) {
            return {};
        }
        missions->totalArchivedStars = 5;
        // One mission stands at 2 of 3 and the other at 3 of 3, under keys that do not follow each
        // other, so a save that renumbers entries or loses a status shows up in the comparison.
        missions->listSongMissions[3] = {
            1766512345.25, "song-a", "Morning", "Ann", 2, 3, DailyMissionStatus::NotComplete};
        missions->listSongMissions[22] = {
            1766598745.5, "song-b", "Evening", "Bo", 3, 3, DailyMissionStatus::Completed};
        game.Manager().SaveUserData();
        // The copy is made before game is destroyed, so the result does not depend on the profile
        // it came from.
        return *missions;
    }

    std::string folder_;
};

TEST_F(GameManagerMissionsTest, TheMissionsOutliveTheGameInTheirOwnFile) {
    DailyMissionData played;
    {
        // The capture starts before the game does, since the message is logged while the data
        // loads.
        LogCapture log;
        GameStart game(folder_);
        ASSERT_NE(game.Player().DailyMissionProgressData(), nullptr);
        EXPECT_EQ(*game.Player().DailyMissionProgressData(), DailyMissionData{});
        EXPECT_TRUE(log.Contains(LogLevel::Info, "No daily missions file yet"));
    }
    played = PlayAFirstStart();
    // PlayAFirstStart returns an empty record when it fails, and comparing empty with empty below
    // would prove nothing.
    ASSERT_EQ(played.listSongMissions.size(), 2u);

    // The player's file keeps the record's own fields and nothing of the missions.
    const std::optional<std::string> playerText = ReadWholeFile(InData("lkh4569"));
    ASSERT_TRUE(playerText);
    EXPECT_TRUE(IsUserDataText(*playerText));
    // Without its first letter the word matches both "missions" and "Missions", so it also catches
    // keys such as listSongMissions.
    EXPECT_EQ(playerText->find("ission"), std::string::npos) << *playerText;
    EXPECT_EQ(playerText->find("song-a"), std::string::npos) << *playerText;
    EXPECT_TRUE(ReadWholeFile(InData("missions")));

    GameStart later(folder_);
    ASSERT_NE(later.Player().DailyMissionProgressData(), nullptr);
    EXPECT_EQ(*later.Player().DailyMissionProgressData(), played);
    EXPECT_EQ(later.Player().CurrentDiamond(), 50);
}

// One way to damage the saved missions: main replaces the missions file and backup, if given,
// becomes missions.bak.
struct DamagedMissionsCase {
    std::string name;
    std::string main;
    std::optional<std::string> backup;  // nothing: no backup file
};

class DamagedMissions : public GameManagerMissionsTest,
                        public ::testing::WithParamInterface<DamagedMissionsCase> {};

TEST_P(DamagedMissions, LeaveThePlayersRecordAloneAndStartEmpty) {
    PlayAFirstStart();
    // A backup left by the first start could rescue the damaged file, so it goes first; removing a
    // file that is not there is no error.
    std::filesystem::remove(InData("missions.bak"));
    WriteWholeFile(InData("missions"), GetParam().main);
    if (GetParam().backup) {
        WriteWholeFile(InData("missions.bak"), *GetParam().backup);
    }
    // Taken before the next start so that the bytes can be compared afterwards. A file that is
    // absent now reads as nothing and must still be absent then.
    const std::optional<std::string> playerFile = ReadWholeFile(InData("lkh4569"));
    const std::optional<std::string> playerBackup = ReadWholeFile(InData("lkh4569.bak"));

    {
        LogCapture log;
        GameStart later(folder_);
        ASSERT_NE(later.Player().DailyMissionProgressData(), nullptr);
        EXPECT_EQ(*later.Player().DailyMissionProgressData(), DailyMissionData{});
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "The daily missions could not be read"));
        // This error belongs to the player's record; damaged missions give a warning only.
        EXPECT_FALSE(log.Contains(LogLevel::Error, ProfilePort::kUnreadableUserData));
        EXPECT_EQ(later.Player().CurrentDiamond(), 50);
        EXPECT_EQ(ReadWholeFile(InData("lkh4569")), playerFile);
        EXPECT_EQ(ReadWholeFile(InData("lkh4569.bak")), playerBackup);
        EXPECT_FALSE(ReadWholeFile(InData("lkh4569.unreadable")));
        // The damaged missions are kept aside; the next save writes good ones.
        EXPECT_EQ(ReadWholeFile(InData("missions.unreadable")), GetParam().main);

        // 1 differs from the 5 of the first start, so the third start can find it only if this
        // save replaced the damaged file.
        later.Player().DailyMissionProgressData()->totalArchivedStars = 1;
        later.Manager().SaveUserData();
    }
    GameStart third(folder_);
    ASSERT_NE(third.Player().DailyMissionProgressData(), nullptr);
    EXPECT_EQ(third.Player().DailyMissionProgressData()->totalArchivedStars, 1);
    EXPECT_EQ(third.Player().CurrentDiamond(), 50);
}

// Broken JSON, valid JSON of the wrong kind and no text at all. For the empty case the copy set
// aside must exist as an empty file, because a missing one reads as nothing, which does not equal
// "".
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedMissions,
    ::testing::Values(DamagedMissionsCase{"cut in the middle", R"({"totalArchivedStars":5,"da)",
                                          std::nullopt},
                      DamagedMissionsCase{"not an object, backup garbled", "[3,22]", "\x01\x7f"},
                      DamagedMissionsCase{"empty", "", std::nullopt}),
    tests::NamedCase{});

// The first save holds 5 stars and the second 6, which moves the 5 into missions.bak. With the
// main file cut to "{", the next start returns to 5 stars and both missions, and the 6 is lost.
TEST_F(GameManagerMissionsTest, ADamagedMissionsFileFallsBackToItsBackup) {
    PlayAFirstStart();
    // A second save: the missions just saved become the backup.
    {
        GameStart game(folder_);
        ASSERT_NE(game.Player().DailyMissionProgressData(), nullptr);
        game.Player().DailyMissionProgressData()->totalArchivedStars = 6;
        game.Manager().SaveUserData();
    }
    WriteWholeFile(InData("missions"), "{");

    LogCapture log;
    GameStart later(folder_);
    ASSERT_NE(later.Player().DailyMissionProgressData(), nullptr);
    EXPECT_EQ(later.Player().DailyMissionProgressData()->totalArchivedStars, 5);
    EXPECT_EQ(later.Player().DailyMissionProgressData()->listSongMissions.size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the backup missions.bak was restored"));
}

}  // namespace
}  // namespace vandor::keyfall
