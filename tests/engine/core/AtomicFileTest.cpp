/*
 * Drives the atomic file writer through plain replacement, abandoned writes, planted links,
 * competing threads and killed processes. The tests use either WriteAll in one call or Begin,
 * Write and Commit, where the target changes only at Commit. After each scenario they read the
 * target back and, in most of them, list the rest of the folder to see which temporaries remain.
 * Crashes are made real with fork and SIGKILL, so no destructor gets to clean up in the killed
 * process.
 */
#include "engine/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "FileBytes.h"

namespace vandor::engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

using tests::ReadBytes;

class AtomicFileTest : public ::testing::Test {
  protected:
    fs::path folder = fs::temp_directory_path() /
                      ("keyfall-atomic-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Built from folder, so it has to be declared after it: members are initialised in declaration
    // order.
    fs::path target = folder / "save.json";

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    // Everything in the folder besides the target.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Names that begin with a dot are listed too, so hidden temporaries count; the
            // comparison works because the iterator builds each path as folder / name, just as
            // target is built.
            if (entry.path() != target) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNoTemporary) {
    std::string error;
    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), Bytes("first"), &error)) << error;
    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), Bytes("second, longer"), &error)) << error;
    EXPECT_EQ(ReadBytes(target), "second, longer");
    EXPECT_TRUE(Others().empty());
}

TEST_F(AtomicFileTest, WithoutCommitTheTargetStaysAsItWas) {
    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), Bytes("kept")));
    {
        // The inner scope ends without Commit, so the destructor has to drop the temporary before
        // the checks below it run.
        auto file = AtomicFile::Begin(target.string());
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(fs::exists(file->TemporaryPath()));
        // A rename replaces a file atomically only within one file system, which a temporary
        // beside its target ensures.
        EXPECT_EQ(fs::path(file->TemporaryPath()).parent_path(), folder) << "same folder";
        ASSERT_TRUE(file->Write(Bytes("half of someth")));
    }
    EXPECT_EQ(ReadBytes(target), "kept");
    EXPECT_TRUE(Others().empty());
}

TEST_F(AtomicFileTest, AMissingFolderIsAnErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(AtomicFile::WriteAll((folder / "no" / "such.txt").string(), Bytes("x"), &error));
    EXPECT_NE(error.find("cannot open the folder"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, LinksPlantedInTheFolderAreNeverFollowed) {
    // Kept outside the test folder, so TearDown does not delete it and the test removes it itself
    // at the end.
    const fs::path victim = folder.parent_path() / (folder.filename().string() + "-victim");
    std::ofstream(victim) << "precious";
    // At the target, at the old fixed temporary name and at a name of the temporaries' shape.
    fs::create_symlink(victim, target);
    fs::create_symlink(victim, folder / "save.json.tmp");
    fs::create_symlink(victim, folder / ".save.json.0123456789abcdef.tmp");

    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), Bytes("new")));
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_TRUE(fs::is_symlink(folder / "save.json.tmp")) << "not ours: left alone";
    // symlink_status looks at the link itself; a plain exists would follow it and report on the
    // victim instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / ".save.json.0123456789abcdef.tmp")));
    fs::remove(victim);
}

TEST_F(AtomicFileTest, ConcurrentWritersNeverLeaveAnEmptyOrPartialTarget) {
    constexpr int kWriters = 6;
    constexpr int kWrites = 40;
    std::set<std::string> contents;
    for (int w = 0; w < kWriters; ++w) {
        // One letter repeated per writer, from 3000 times 'a' for w = 0 to 8000 times 'f' for w =
        // 5. A cut, mixed or empty read therefore matches no entry of the set.
        contents.insert(
            std::string(3000 + static_cast<std::size_t>(w) * 1000, static_cast<char>('a' + w)));
    }
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::vector<std::string> badReads;
    std::thread reader([&] {
        while (!done) {
            // Until the first writer has finished a write there is no target to read.
            if (!fs::exists(target)) {
                continue;
            }
            const std::string seen = ReadBytes(target);
            // Five samples are enough for a failure message; the cap keeps a bad run from piling
            // up strings.
            if (!contents.contains(seen) && badReads.size() < 5) {
                badReads.push_back(seen.substr(0, 20) + "... (" + std::to_string(seen.size()) +
                                   " bytes)");
            }
        }
    });
    std::vector<std::thread> writers;
    for (const std::string& content : contents) {
        writers.emplace_back([&, content] {
            for (int i = 0; i < kWrites; ++i) {
                if (!AtomicFile::WriteAll(target.string(), Bytes(content))) {
                    ++failures;
                }
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // Set only after the writers are joined, so the reader keeps checking during all 240 writes;
    // badReads is then read here without a lock because the reader has been joined as well.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(badReads.empty()) << badReads.front();
    EXPECT_TRUE(contents.contains(ReadBytes(target)));
    EXPECT_TRUE(Others().empty());
}

TEST_F(AtomicFileTest, AKilledWritersTemporaryIsRemovedByTheNextWrite) {
    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), Bytes("old")));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child dies with its temporary written but not committed. If Begin or Write fails it
        // leaves through _exit, which skips the exit handlers inherited from the test process, and
        // the WIFSIGNALED check in the parent then fails.
        auto file = AtomicFile::Begin(target.string());
        if (file && file->Write(Bytes("never fin"))) {
            ::kill(::getpid(), SIGKILL);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadBytes(target), "old");
    ASSERT_EQ(Others().size(), 1u) << "the killed writer's temporary";

    // A writer still at work keeps its temporary.
    auto busy = AtomicFile::Begin(target.string());
    ASSERT_TRUE(busy.has_value());
    // Two temporaries lie in the folder at this point, the dead child's and busy's; this write has
    // to clear the first and spare the second.
    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), Bytes("next")));
    EXPECT_EQ(ReadBytes(target), "next");
    EXPECT_EQ(Others(), std::vector<std::string>{fs::path(busy->TemporaryPath()).filename()});
    ASSERT_TRUE(busy->Write(Bytes("last")));
    // Commit replaces whatever the target holds by now, so "last" wins over the "next" written in
    // the meantime.
    ASSERT_TRUE(busy->Commit());
    EXPECT_EQ(ReadBytes(target), "last");
    EXPECT_TRUE(Others().empty());
}

TEST_F(AtomicFileTest, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    // The two contents differ in length and letter, so a mixture or a cut file equals neither.
    const std::string old(200000, 'o');
    const std::string fresh(300000, 'n');
    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), Bytes(old)));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child loops until it is killed, so it never returns into the test runner.
            for (;;) {
                AtomicFile::WriteAll(target.string(), Bytes(fresh));
                AtomicFile::WriteAll(target.string(), Bytes(old));
            }
        }
        // The delay grows from 500 to 13800 microseconds over the 20 attempts, so the kill lands
        // at different points of the write cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + attempt * 700));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read only after waitpid has returned, when the child can no longer change the target.
        const std::string seen = ReadBytes(target);
        ASSERT_TRUE(seen == old || seen == fresh) << "attempt " << attempt << ": " << seen.size();
    }
    ASSERT_TRUE(AtomicFile::WriteAll(target.string(), Bytes("done")));
    EXPECT_TRUE(Others().empty()) << "stale temporaries are cleared";
}

}  // namespace
}  // namespace vandor::engine
