/*
 * Checks how PlayerFile saves a text, keeps the file before it as a backup and chooses what to
 * load. Loading tries the main file, then the backup, and copies whatever it cannot read to a file
 * set aside, so damage never costs the player the evidence or the good backup. Some tests use the
 * file directly; others start a profile on top of it to see what the player ends up with.
 */
#include "data/player/PlayerFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FileBytes.h"
#include "data/player/ProfileFixture.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using test_support::ProfileFixture;

using tests::ReadBytes;
using tests::WriteBytes;

// The paths follow the names PlayerFile gives its files, built on the same name as the recording
// host's user data file.
struct PlayerFileFixture : ProfileFixture {
    fs::path folder = game.Files().PersistentDataPath();
    fs::path main = folder / "lkh4569";
    fs::path backup = folder / "lkh4569.bak";
    fs::path aside = folder / "lkh4569.unreadable";

    // The diamond count serves as a label that tells one saved version from another.
    std::string Record(int diamond) {
        UserDataModel record;
        record.diamond = diamond;
        return WriteRecord(record);
    }
};

TEST_F(PlayerFileFixture, ASaveKeepsThePreviousGoodFileAsTheBackup) {
    ASSERT_TRUE(host.file.Save(Record(1)));
    // The first save has no earlier file to keep, so the backup appears only with the second.
    // After three saves the main file holds 3 and the backup 2; version 1 is gone.
    EXPECT_FALSE(fs::exists(backup));
    ASSERT_TRUE(host.file.Save(Record(2)));
    ASSERT_TRUE(host.file.Save(Record(3)));
    EXPECT_EQ(ReadBytes(main), Record(3));
    EXPECT_EQ(ReadBytes(backup), Record(2));
    const PlayerFile::Loaded loaded = host.file.Load();
    EXPECT_EQ(loaded.source, PlayerFile::Source::Main);
    EXPECT_EQ(loaded.text, Record(3));
}

TEST_F(PlayerFileFixture, ATruncatedPlayerFileIsRecoveredFromItsBackup) {
    ASSERT_TRUE(host.file.Save(Record(70)));
    ASSERT_TRUE(host.file.Save(Record(80)));
    const std::string good = ReadBytes(main);
    // Half of the JSON text has no closing brace, so it cannot be read as a record.
    const std::string truncated = good.substr(0, good.size() / 2);
    WriteBytes(main, truncated);

    LogCapture capture;
    StartProfile();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "backup lkh4569.bak was restored"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "Could not de-serialize user data"));
    // The backup is one save behind: the player gets 70 and loses only the change to 80.
    EXPECT_EQ(profile.CurrentDiamond(), 70);
    // The damaged file is kept aside, and the next save neither loses it nor lets it replace
    // the good backup.
    EXPECT_EQ(ReadBytes(aside), truncated);
    // This setter saves at once, since the board is not showing. The backup must then hold the
    // restored 70, not the truncated text.
    profile.SetCurrentDiamond(75);
    EXPECT_EQ(ReadRecord<UserDataModel>(ReadBytes(main))->diamond, 75);
    EXPECT_EQ(ReadRecord<UserDataModel>(ReadBytes(backup))->diamond, 70);
    EXPECT_EQ(ReadBytes(aside), truncated);
}

TEST_F(PlayerFileFixture, AMissingMainFileFallsBackToTheBackupToo) {
    ASSERT_TRUE(host.file.Save(Record(5)));
    ASSERT_TRUE(host.file.Save(Record(6)));
    fs::remove(main);
    const PlayerFile::Loaded loaded = host.file.Load();
    EXPECT_EQ(loaded.source, PlayerFile::Source::Backup);
    EXPECT_EQ(loaded.text, Record(5));
}

TEST_F(PlayerFileFixture, WhenBothAreUnreadableANewPlayerStartsAndBothAreKeptAside) {
    // The main file is cut off and the backup is empty. Each gets its own name aside, the second
    // with a number, so neither overwrites the other.
    WriteBytes(main, "{\"life\":");
    WriteBytes(backup, "");
    LogCapture capture;
    StartProfile();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Could not de-serialize user data..."));
    ASSERT_TRUE(profile.IsUserDataInitialized());
    EXPECT_EQ(profile.CurrentDiamond(), 35);
    EXPECT_EQ(ReadBytes(aside), "{\"life\":");
    EXPECT_TRUE(fs::exists(folder / "lkh4569.unreadable.1"));

    profile.PushUserData();
    // The new player's record starts at version 0 and the host raises it just before writing, so
    // the first file holds 1.
    EXPECT_EQ(ReadRecord<UserDataModel>(ReadBytes(main))->dataVersion, 1);
    EXPECT_EQ(ReadBytes(aside), "{\"life\":");
}

TEST_F(PlayerFileFixture, ADifferentUnreadableFileLaterGetsACopyOfItsOwn) {
    WriteBytes(main, "first damage");
    host.file.Load();
    WriteBytes(main, "second damage");
    host.file.Load();
    // Loading the same damage again makes no further copy, because one with the same content is
    // already there; otherwise every start would add a file.
    host.file.Load();
    EXPECT_EQ(ReadBytes(aside), "first damage");
    EXPECT_EQ(ReadBytes(folder / "lkh4569.unreadable.1"), "second damage");
    EXPECT_FALSE(fs::exists(folder / "lkh4569.unreadable.2"));
}

TEST_F(PlayerFileFixture, NoFilesMeansANewPlayerWithoutAnError) {
    LogCapture capture;
    // Missing is told apart from unreadable, so a first start logs no error.
    EXPECT_EQ(host.file.Load().source, PlayerFile::Source::Missing);
    StartProfile();
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "Could not de-serialize"));
    EXPECT_EQ(profile.CurrentLife(), 20);
}

TEST_F(PlayerFileFixture, AProtectedFileAndItsBackupReadBackWithThePassword) {
    PlayerFile secret(game.Files(), "guarded", {"hunter2", "saltsalt"}, &IsUserDataText);
    ASSERT_TRUE(secret.Save(Record(1)));
    ASSERT_TRUE(secret.Save(Record(2)));
    // The key name does not occur in the stored bytes, so the record is not written as plain JSON.
    // Removing the main file then proves that the backup goes through the same password on its way
    // back.
    EXPECT_EQ(ReadBytes(folder / "guarded").find("diamond"), std::string::npos);
    fs::remove(folder / "guarded");
    EXPECT_EQ(secret.Load().text, Record(1));
}

}  // namespace
}  // namespace vandor::keyfall
