/*
 * Checks how the manager loads, saves and repairs the player's record, using a profile whose whole
 * stored text is a diamond count. Tests put text in the main file or its backup, load, change the
 * profile's diamonds, and then compare the files on disk with what the profile recorded. Later
 * tests reach the same saving through pause and resume, through bus messages handled on a later
 * frame, and through the rewarded video payment.
 */
#include <gtest/gtest.h>

#include "CaseName.h"

#include <string>
#include <vector>

#include "core/MessageBus.h"
#include "data/game/GameManager.h"
#include "data/game/GameManagerTestSupport.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"

namespace vandor::keyfall {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class GameManagerUserDataTest : public ::testing::Test, protected GameManagerFixture {
  protected:
    // Each call reads the disk again. The result is compared as an optional, so a missing file
    // fails a comparison with a text instead of passing as an empty one.
    std::optional<std::string> MainFile() { return ReadWholeFile(InData("lkh4569")); }
    std::optional<std::string> Backup() { return ReadWholeFile(InData("lkh4569.bak")); }
};

TEST_F(GameManagerUserDataTest, AMissingFileStartsANewPlayerAndASaveRaisesTheDataVersion) {
    LogCapture log;
    Manager().LoadLocalUserData();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "userdataWritePath: " + InData("lkh4569")));
    // A missing file reaches the profile as one empty text, which RecordingProfile takes as a new
    // player with 7 diamonds.
    EXPECT_EQ(Profile().readTexts, (std::vector<std::string>{""}));
    EXPECT_EQ(Profile().diamonds, RecordingProfile::kNewPlayerDiamonds);

    Manager().SaveUserData();
    EXPECT_EQ(Profile().dataVersion, 1);
    EXPECT_EQ(MainFile(), "7");
    EXPECT_FALSE(Backup());  // nothing was there to keep
}

TEST_F(GameManagerUserDataTest, ASaveKeepsThePreviousGoodFileAsTheBackup) {
    WriteWholeFile(InData("lkh4569"), "30");
    Manager().LoadLocalUserData();
    EXPECT_EQ(Profile().diamonds, 30);

    Profile().diamonds = 31;
    Manager().SaveUserData();
    EXPECT_EQ(MainFile(), "31");
    EXPECT_EQ(Backup(), "30");
}

struct DamagedCase {
    std::string name;
    std::string main;
};

class DamagedUserData : public GameManagerUserDataTest,
                        public ::testing::WithParamInterface<DamagedCase> {};

// Traced: 30 is loaded, and saving 45 moves 30 to the backup. The main file is then damaged, the
// load falls back to 30, and saving 50 leaves main 50 and backup 30.
TEST_P(DamagedUserData, AnUnreadableFileIsReplacedByItsBackupWhichTheNextSaveKeeps) {
    WriteWholeFile(InData("lkh4569"), "30");
    Manager().LoadLocalUserData();
    Profile().diamonds = 45;
    Manager().SaveUserData();  // main 45, backup 30
    WriteWholeFile(InData("lkh4569"), GetParam().main);

    LogCapture log;
    Manager().LoadLocalUserData();
    EXPECT_EQ(Profile().diamonds, 30);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the backup lkh4569.bak was restored"));
    // The damaged file is kept aside, never overwritten.
    EXPECT_EQ(ReadWholeFile(InData("lkh4569.unreadable")), GetParam().main);

    // The damaged file never becomes the backup.
    Profile().diamonds = 50;
    Manager().SaveUserData();
    EXPECT_EQ(MainFile(), "50");
    EXPECT_EQ(Backup(), "30");
}

// "4x" begins with a number but does not end as one, so Parse rejects it. The empty file matters
// because DeserializeUserData would accept its text as a new player; the backup is restored only
// if the manager tells an existing empty file from a missing one.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedUserData,
                         ::testing::Values(DamagedCase{"Garbled", "4x"},
                                           DamagedCase{"CutToNothing", ""}),
                         tests::NamedCase{});

TEST_F(GameManagerUserDataTest, ANewPlayerStartsOnlyWhenNeitherFileReads) {
    WriteWholeFile(InData("lkh4569"), "garbled");
    WriteWholeFile(InData("lkh4569.bak"), "also garbled");
    LogCapture log;
    Manager().LoadLocalUserData();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not de-serialize user data..."));
    EXPECT_EQ(Profile().diamonds, RecordingProfile::kNewPlayerDiamonds);
    EXPECT_EQ(Profile().newPlayers, 1);
    // Only the empty text reached DeserializeUserData; neither garbled text was handed to it.
    EXPECT_EQ(Profile().readTexts, (std::vector<std::string>{""}));

    // The new player's saves destroy neither unreadable file.
    Manager().SaveUserData();
    // The second save finds a main file to turn into the backup, so it would overwrite a garbled
    // backup still in that place. Both texts must have been moved aside, under different names.
    Manager().SaveUserData();
    EXPECT_EQ(MainFile(), "7");
    EXPECT_EQ(ReadWholeFile(InData("lkh4569.unreadable")), "garbled");
    EXPECT_EQ(ReadWholeFile(InData("lkh4569.unreadable.1")), "also garbled");
}

// The profile still holds 0 diamonds here, so a save before loading would replace the player's 30
// with 0. The unchanged data version shows that the save stopped before touching the profile.
TEST_F(GameManagerUserDataTest, NothingIsWrittenBeforeAPlayerIsLoaded) {
    WriteWholeFile(InData("lkh4569"), "30");
    Manager().SaveUserData();
    EXPECT_EQ(MainFile(), "30");
    EXPECT_EQ(Profile().dataVersion, 0);
}

TEST_F(GameManagerUserDataTest, PauseAndResumeSaveAndPushAnInitialisedPlayerOnly) {
    Host().SendToBackground();
    Host().ReturnToForeground();
    EXPECT_FALSE(MainFile());
    EXPECT_TRUE(Profile().pushes.empty());

    Manager().LoadLocalUserData();
    Profile().diamonds = 12;
    Host().SendToBackground();
    EXPECT_EQ(MainFile(), "12");
    Profile().diamonds = 13;
    Host().ReturnToForeground();
    // The different counts, 12 and then 13, show that going to the background and coming back each
    // made their own save, which also gives two forced pushes and data version 2.
    EXPECT_EQ(MainFile(), "13");
    // Focus changes alone do not save.
    EXPECT_EQ(Profile().pushes, (std::vector<bool>{true, true}));
    EXPECT_EQ(Profile().dataVersion, 2);
}

TEST_F(GameManagerUserDataTest, UserDataChangedSavesOnTheNextFrame) {
    Manager().LoadLocalUserData();
    Profile().diamonds = 21;
    MessageBus::Annouce<MessageBusType::UserDataChanged>();
    // The message alone writes nothing; the save waits for the frames stepped below.
    EXPECT_FALSE(MainFile());
    Host().StepFrames(2);
    EXPECT_EQ(MainFile(), "21");
}

TEST_F(GameManagerUserDataTest, AWatchedRewardedVideoPaysTheConfiguredDiamonds) {
    Packaged().Put("config.json", R"({"videoAdsReward":5})");
    Manager().LoadGameConfigDataFromLocal();
    Manager().LoadLocalUserData();
    const int before = Profile().diamonds;
    engine::ScreenStack& screens = Host().Context().Get<engine::ScreenStack>();
    // The loading screen is requested first, so that finding it no longer requested at the end
    // shows that the reward handling released it.
    screens.ShowLoading();

    LogCapture log;
    // Three messages are sent: an unwatched video, a watched one, and one without a payload. Only
    // the second pays, so 7 diamonds become 12 and the reward value is logged once.
    MessageBus::Annouce<MessageBusType::RewardVideoDiamond>(false);
    MessageBus::Annouce<MessageBusType::RewardVideoDiamond>(true);
    MessageBus::Annouce(std::make_shared<const Message>(MessageBusType::RewardVideoDiamond));
    Host().StepFrames(3);

    EXPECT_EQ(Profile().diamonds, before + 5);
    EXPECT_FALSE(screens.Loading().IsRequested());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Video reward view: False"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Video reward view: True"));
    EXPECT_EQ(log.Count("============Video reward value: 5"), 1u);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Null data in video reward event, skip processing"));
}

}  // namespace
}  // namespace vandor::keyfall
