/*
 * Runs JsonPreferences against real files, one folder for each test. Most tests follow one path:
 * put a file in place, by Save or as raw text, then construct a new JsonPreferences on it and read
 * through the typed getters. What a getter returns then comes from the disk and not from the
 * memory of an earlier object.
 */
#include "backends/common/JsonPreferences.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "backends/common/DiskFileSystem.h"
#include "engine/core/Log.h"

namespace vandor::backends::desktop {
namespace {

namespace fs = std::filesystem;

class JsonPreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Named by process: another run of the suite may share the machine.
        folder_ = fs::temp_directory_path() /
                  ("kf-prefs-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, so a test starts
        // without a preferences file.
        fs::remove_all(folder_);
        files_ = std::make_unique<DiskFileSystem>(folder_.string());
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path() const { return (folder_ / "preferences.json").string(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it. An existing file is replaced.
    void WriteRaw(const std::string& text) { std::ofstream(Path()) << text; }

    fs::path folder_;
    std::unique_ptr<DiskFileSystem> files_;
};

TEST_F(JsonPreferencesTest, SavedValuesComeBackWithTheirTypes) {
    {
        JsonPreferences preferences(*files_, Path());
        preferences.SetInt("SOUND_ACTIVE", 1);
        preferences.SetFloat("volume", 0.25f);
        preferences.SetString("DailyReward", "2024-06-01");
        preferences.SetInt("gone", 3);
        preferences.DeleteKey("gone");
        preferences.Save();
    }
    JsonPreferences reloaded(*files_, Path());
    EXPECT_EQ(reloaded.GetInt("SOUND_ACTIVE"), 1);
    EXPECT_FLOAT_EQ(reloaded.GetFloat("volume"), 0.25f);
    EXPECT_EQ(reloaded.GetString("DailyReward"), "2024-06-01");
    EXPECT_FALSE(reloaded.HasKey("gone"));
    // A key read as another type gives the fallback.
    EXPECT_EQ(reloaded.GetInt("DailyReward", -7), -7);
    EXPECT_EQ(reloaded.GetString("SOUND_ACTIVE", "x"), "x");
    // Even a number is not converted: the stored integer 1 read as a float gives 2.0, not 1.0.
    EXPECT_EQ(reloaded.GetFloat("SOUND_ACTIVE", 2.0f), 2.0f);
}

TEST_F(JsonPreferencesTest, UnsavedChangesAreLost) {
    {
        JsonPreferences preferences(*files_, Path());
        preferences.SetInt("a", 1);
    }
    // The first object is already destroyed here, so this also shows that its destructor does not
    // save.
    EXPECT_FALSE(JsonPreferences(*files_, Path()).HasKey("a"));
}

TEST_F(JsonPreferencesTest, UnreadableFileIsKeptAsideAndDefaultsUsed) {
    // Three ways to be unreadable: an object cut short, valid JSON whose root is not an object,
    // and bytes that are not JSON.
    for (const char* bad : {"{\"a\": 1", "[1, 2, 3]", "\x89PNG garbage"}) {
        WriteRaw(bad);
        // Set up before the preferences are constructed, so that a warning given while loading is
        // caught.
        engine::LogCapture log;
        JsonPreferences preferences(*files_, Path());
        EXPECT_FALSE(preferences.HasKey("a"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unreadable")) << bad;
        std::ifstream aside(Path() + ".unreadable");
        const std::string kept((std::istreambuf_iterator<char>(aside)),
                               std::istreambuf_iterator<char>());
        // From the second round on, a file set aside earlier already exists, and the newer bad
        // text must replace it.
        EXPECT_EQ(kept, bad);
        // Saving writes a good file and leaves the old one where it was put.
        preferences.SetInt("a", 2);
        preferences.Save();
        EXPECT_EQ(JsonPreferences(*files_, Path()).GetInt("a"), 2);
        EXPECT_TRUE(fs::exists(Path() + ".unreadable"));
    }
}

TEST_F(JsonPreferencesTest, IntegersOutOfRangeReadAsTheFallback) {
    // 99999999999 is valid JSON but above 2147483647, the largest 32-bit int; null is a present
    // key without a number. Neither makes the file unreadable.
    WriteRaw(R"({"big": 99999999999, "nan": null})");
    JsonPreferences preferences(*files_, Path());
    EXPECT_EQ(preferences.GetInt("big", 5), 5);
    EXPECT_EQ(preferences.GetFloat("nan", 1.5f), 1.5f);
}

}  // namespace
}  // namespace vandor::backends::desktop
