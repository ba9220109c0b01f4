/*
 * Checks that ReadWholeFile returns a file's exact bytes, or else no bytes and a one-line error
 * that names the path and the reason. The fixture supplies a folder for each test and a Write
 * helper that creates the input files. The refused cases run through one table, so each of them is
 * held to the same message format.
 */
#include "engine/core/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace vandor::engine {
namespace {

namespace fs = std::filesystem;

struct WholeFileTest : ::testing::Test {
    fs::path folder = fs::temp_directory_path() /
                      ("keyfall-wholefile-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override {
        // Removing entries needs write and search rights on the folder, so these are restored
        // first.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(WholeFileTest, ReadsEveryByte) {
    std::string text(100000, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // 7 and 256 share no factor, so each run of 256 bytes holds every byte value, zero and
        // line breaks included: i = 1 gives 7, i = 37 gives 259 - 256 = 3.
        text[i] = static_cast<char>(i * 7);
    }
    const WholeFile file = ReadWholeFile(Write("song.mid", text).string());
    ASSERT_TRUE(file.Ok()) << file.error;
    EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), text);

    const WholeFile empty = ReadWholeFile(Write("empty", "").string());
    ASSERT_TRUE(empty.Ok()) << empty.error;
    EXPECT_TRUE(empty.bytes.empty());
}

TEST_F(WholeFileTest, RefusesWhatIsNotAReadableFileWithOneLine) {
    // A blocking open of a pipe for reading waits for a writer, so a reader that opened it that
    // way would hang here instead of failing.
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path locked = Write("locked.mid", "secret");
    fs::permissions(locked, fs::perms::none);
    // Root is not held back by permission bits, so the "unreadable" case would succeed and is
    // skipped.
    const bool rootReadsAnything = ::geteuid() == 0;

    struct Case {
        const char* name;
        fs::path path;
        const char* why;
    };
    for (const Case& c :
         {Case{"missing", folder / "absent.mid", "no such file"},
          Case{"folder", folder, "it is a folder"},
          Case{"named pipe nobody writes to", fifo,
               "not a regular file (a device, pipe or socket)"},
          Case{"device", "/dev/null", "not a regular file (a device, pipe or socket)"},
          Case{"unreadable", locked, "permission denied"}}) {
        if (rootReadsAnything && std::string(c.name) == "unreadable") {
            continue;
        }
        const WholeFile file = ReadWholeFile(c.path.string());
        EXPECT_FALSE(file.Ok()) << c.name;
        EXPECT_EQ(file.error, "cannot read " + c.path.string() + ": " + c.why) << c.name;
        EXPECT_TRUE(file.bytes.empty()) << c.name;
    }
}

}  // namespace
}  // namespace vandor::engine
