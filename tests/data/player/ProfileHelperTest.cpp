/*
 * Drives ProfileHelper through a recording host that writes real files and counts the saves. The
 * profile holds one user record in memory: starting loads it or makes a new one, setters change
 * it, mark it as changed and queue messages, and a push sends it to the host for writing. Messages
 * arrive only when a frame is stepped, so tests change a value, step the game and then look at
 * what was delivered. Starting takes two calls, Initialize and InitializeUserData, and before the
 * second there is no record.
 */
#include "data/player/ProfileHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "FileBytes.h"
#include "data/player/ProfileFixture.h"
#include "data/player/UserDataJson.h"
#include "engine/core/Log.h"
#include "records/RecordJson.h"

namespace vandor::keyfall {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using test_support::ProfileFixture;

using ProfileTest = ProfileFixture;

TEST_F(ProfileTest, FirstStartMakesANewPlayerWhoseFirstSaveIsVersionOne) {
    StartProfile();
    ASSERT_TRUE(profile.IsUserDataInitialized());
    const UserDataModel& record = *profile.RawUserData();
    EXPECT_EQ(record.life, 20);
    // The diamonds come from the fixture's configuration, whereas the 20 lives do not: the
    // configured maximum for a guest is 5.
    EXPECT_EQ(record.diamond, 35);
    EXPECT_EQ(record.unlockedSkinGames, std::vector<int>{0});
    EXPECT_EQ(record.selectedSkinGame, 0);
    EXPECT_EQ(record.dataVersion, 0);
    EXPECT_EQ(record.lastsyncDevice, "device-1");
    EXPECT_NE(profile.DailyMissionProgressData(), nullptr);
    // A new player exists only in memory until the first push; starting alone writes no file.
    EXPECT_EQ(host.saves, 0);

    profile.PushUserData(true);
    const std::optional<UserDataModel> stored =
        ReadRecord<UserDataModel>(tests::ReadBytes(UserFilePath()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->dataVersion, 1);
    EXPECT_EQ(stored->life, 20);
    EXPECT_EQ(stored->diamond, 35);
    // The host raises the version before it serializes the record, so the file and the record in
    // memory agree on 1.
    EXPECT_EQ(profile.RawUserData()->dataVersion, 1);
}

TEST_F(ProfileTest, TheStoredRecordHasTheFifteenKeysInOrderAndNoMissions) {
    StartProfile();
    profile.PushUserData();
    // The order can be checked only because RecordJson gives the keys in the order they have in
    // the text. Code that adds a field to the record has to extend this list too.
    const std::optional<RecordJson> json = ParseJson(tests::ReadBytes(UserFilePath()));
    ASSERT_TRUE(json.has_value());
    std::vector<std::string> keys;
    for (const auto& [key, value] : json->items()) {
        keys.push_back(key);
    }
    const std::vector<std::string> expected = {"life",
                                               "diamond",
                                               "listHighscore",
                                               "listBoughtSongs",
                                               "isLoggedInFacebook",
                                               "timeStartCountdown",
                                               "timeToResumeAds",
                                               "achievementPropertiesValueCSV",
                                               "achievementUnlockedAndClaimedCSV",
                                               "lastsyncDevice",
                                               "dataVersion",
                                               "userPlayedSongs",
                                               "userFavoriteSongs",
                                               "selectedSkinGame",
                                               "unlockedSkinGames"};
    EXPECT_EQ(keys, expected);
}

TEST_F(ProfileTest, ARecordFromTheFileGetsEmptyMissionsAndKeepsItsValues) {
    UserDataModel saved;
    saved.life = 3;
    saved.diamond = 120;
    saved.dataVersion = 7;
    saved.listBoughtSongs = {"song-a"};
    ASSERT_TRUE(host.file.Save(WriteRecord(saved)));
    StartProfile();
    EXPECT_EQ(profile.CurrentLife(), 3);
    EXPECT_EQ(profile.CurrentDiamond(), 120);
    EXPECT_EQ(profile.RawUserData()->dataVersion, 7);
    // Missions are not part of the stored record, so loading must create an empty set; without it,
    // callers would meet a null pointer after each start.
    ASSERT_NE(profile.DailyMissionProgressData(), nullptr);
    EXPECT_TRUE(profile.DailyMissionProgressData()->listSongMissions.empty());
}

// One call of the diamond setter: whether the board is showing, the value set, and whether a save
// and a message should follow. The two results are separate because a change on the board is
// announced without being saved.
struct DiamondCase {
    std::string name;
    bool boardShowing;
    int newValue;  // the player starts with 35
    bool saves;
    bool announces;
};

class DiamondSetter : public ProfileFixture, public ::testing::WithParamInterface<DiamondCase> {};

TEST_P(DiamondSetter, SavesOnlyOffTheBoardAndAnnouncesOnlyAChange) {
    const DiamondCase& c = GetParam();
    StartProfile();
    Listen(MessageBusType::DiamondChanged);
    // Set after the start, so the board affects only the setter under test.
    host.boardShowing = c.boardShowing;

    profile.SetCurrentDiamond(c.newValue);
    EXPECT_EQ(profile.CurrentDiamond(), c.newValue);
    EXPECT_EQ(host.saves, c.saves ? 1 : 0);
    // The changed mark follows the value, not the save: off the board it is still set after the
    // setter has written the file. A push is what clears it.
    EXPECT_EQ(profile.IsUserDataChanged(), c.announces);
    EXPECT_TRUE(delivered.empty());  // deferred to a later frame
    game.Step();
    EXPECT_EQ(delivered.size(), c.announces ? 1u : 0u);
    if (c.saves) {
        // Reads the file itself, since the save counter alone would not show that the new value
        // was in the record when it was written.
        EXPECT_EQ(ReadRecord<UserDataModel>(tests::ReadBytes(UserFilePath()))->diamond, c.newValue);
    }
}

// Setting 35 again is no change, so it causes neither a save nor a message, on or off the board.
INSTANTIATE_TEST_SUITE_P(Cases, DiamondSetter,
                         ::testing::Values(DiamondCase{"OffTheBoard", false, 50, true, true},
                                           DiamondCase{"OnTheBoard", true, 50, false, true},
                                           DiamondCase{"EqualValue", false, 35, false, false},
                                           DiamondCase{"EqualValueOnTheBoard", true, 35, false,
                                                       false}),
                         tests::NamedCase{});

TEST_F(ProfileTest, TwoDiamondChangesInOneFrameAreTwoDeliveriesAfterTheSecond) {
    StartProfile();
    std::vector<int> seen;
    bus.Subscribe(MessageBusType::DiamondChanged, MessageHandler([&](const Message&) {
                      // The handler reads the profile when the message is delivered, not when it
                      // was queued. Both changes are made by then, so it sees 45 twice and never
                      // 40; equal messages are not merged into one.
                      seen.push_back(profile.CurrentDiamond());
                  }));
    profile.SetCurrentDiamond(40);
    profile.SetCurrentDiamond(45);
    game.Step();
    EXPECT_EQ(seen, (std::vector<int>{45, 45}));
}

TEST_F(ProfileTest, LifeChangesAnnounceAndStayInMemory) {
    StartProfile();
    Listen(MessageBusType::LifeChanged);
    profile.SetCurrentLife(19);
    // The second call sets the same value and must stay silent, which leaves one delivery.
    profile.SetCurrentLife(19);
    game.Step();
    EXPECT_EQ(delivered.size(), 1u);
    // Unlike diamonds, lives are not saved by their setter. The change waits in memory under the
    // changed mark until a push writes it and clears the mark.
    EXPECT_EQ(host.saves, 0);
    EXPECT_TRUE(profile.IsUserDataChanged());
    profile.PushUserData();
    EXPECT_FALSE(profile.IsUserDataChanged());
    EXPECT_EQ(host.saves, 1);
}

TEST_F(ProfileTest, GuardedPropertiesReadNothingAndIgnoreWritesBeforeTheRecordLoads) {
    // InitializeUserData is left out, so there is no record. Setters must then drop the value,
    // send no message and save nothing, and getters give 0 or null.
    profile.Initialize();
    Listen(MessageBusType::LifeChanged);
    profile.SetCurrentLife(5);
    profile.SetCurrentDiamond(5);
    profile.SetLastLifeCountdownUnixTimeStamp(12.5);
    EXPECT_EQ(profile.CurrentLife(), 0);
    EXPECT_EQ(profile.CurrentDiamond(), 0);
    EXPECT_EQ(profile.LastLifeCountdownUnixTimeStamp(), 0.0);
    EXPECT_EQ(profile.ListHighScore(), nullptr);
    // Without a record the account kind is unknown, and the maximum is 20 instead of either
    // configured value.
    EXPECT_EQ(profile.MaxLife(), 20);
    game.Step();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(host.saves, 0);
}

TEST_F(ProfileTest, MaxLifeFollowsTheAccountKindOnceLoaded) {
    StartProfile();
    EXPECT_EQ(profile.MaxLife(), 5);
    // Works on a copy and hands it back as a whole. The login flag alone moves the maximum from 5,
    // for guests, to 8, for linked accounts.
    UserDataModel linked = *profile.RawUserData();
    linked.isLoggedInFacebook = true;
    profile.SetRawUserData(linked);
    EXPECT_EQ(profile.MaxLife(), 8);
}

TEST_F(ProfileTest, PushingWithoutARecordWarnsAndWritesNothing) {
    LogCapture capture;
    // The profile was never started. Writing here would replace a stored record with nothing, so
    // the push stops at the warning.
    profile.PushUserData();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Trying to push null data. No-go."));
    EXPECT_EQ(host.saves, 0);
}

TEST_F(ProfileTest, ASaveCarriesTheAchievementDumpsWhenAnEngineGivesThem) {
    StartProfile();
    profile.SetAchievementPropertiesCSV("kept");
    // The host gives no dumps yet, so the value already in the record must be written as it is and
    // not be emptied.
    profile.PushUserData();
    EXPECT_EQ(
        ReadRecord<UserDataModel>(tests::ReadBytes(UserFilePath()))->achievementPropertiesValueCSV,
        "kept");
    // Once the host gives dumps, they replace both achievement texts before the record is written.
    // This is the second push, hence version 2 below.
    host.dumps = AchievementDumps{"plays,4", "first-song,1"};
    profile.PushUserData();
    const std::optional<UserDataModel> stored =
        ReadRecord<UserDataModel>(tests::ReadBytes(UserFilePath()));
    EXPECT_EQ(stored->achievementPropertiesValueCSV, "plays,4");
    EXPECT_EQ(stored->achievementUnlockedAndClaimedCSV, "first-song,1");
    EXPECT_EQ(stored->dataVersion, 2);
}

TEST_F(ProfileTest, AchievementChangesMarkTheRecordChanged) {
    StartProfile();
    MessageBus::Annouce<MessageBusType::AchievementDataChanged>();
    // Gives the bus a frame in which to deliver the message; the announcement itself goes through
    // the bus and not through a call on the profile.
    game.Step();
    EXPECT_TRUE(profile.IsUserDataChanged());
}

TEST_F(ProfileTest, TextThatIsNoRecordLeavesTheProfileAsItWas) {
    StartProfile();
    profile.SetCurrentDiamond(60);
    LogCapture capture;
    // The text breaks off after the first field. Its life value must not get into the record, so
    // nothing is taken over until the whole text has been read.
    EXPECT_FALSE(profile.DeserializeUserData(std::string_view("{\"life\": 3,")));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "could not be read"));
    EXPECT_EQ(profile.CurrentDiamond(), 60);
}

// The host hands over text that is no record and has no backup to try.
TEST_F(ProfileTest, NothingReadableAtStartLogsTheErrorAndStartsANewPlayer) {
    // Replaces only the loading step of the recording host and passes the text straight to the
    // profile, going round PlayerFile and its backup.
    struct BrokenFile : test_support::RecordingProfileHost {
        using RecordingProfileHost::RecordingProfileHost;
        void LoadLocalUserData() override { loadedOk = profile_.DeserializeUserData("[1]"); }
        // Starts as true so that false afterwards proves both that the profile asked for the data
        // and that it refused the text.
        bool loadedOk = true;
    };
    BrokenFile broken(game.Files(), profile);
    // The new host has a default configuration of its own; the copy brings over the 35 starting
    // diamonds expected below.
    broken.configs = host.configs;
    profile.SetHost(broken);
    LogCapture capture;
    StartProfile();
    EXPECT_FALSE(broken.loadedOk);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Could not de-serialize user data..."));
    // Failing to read is logged but does not stop the start: the player still gets a usable new
    // record with the usual values.
    ASSERT_TRUE(profile.IsUserDataInitialized());
    EXPECT_EQ(profile.CurrentLife(), 20);
    EXPECT_EQ(profile.CurrentDiamond(), 35);
}

}  // namespace
}  // namespace vandor::keyfall
