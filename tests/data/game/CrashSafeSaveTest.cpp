// The player's record, the configuration and the game state survive a crash at any moment:
// a child saves them in a loop and is killed with SIGKILL at random moments, again and
// again, each start continuing from the files the last one left.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/DataJson.h"
#include "data/game/GameManagerTestSupport.h"
#include "data/player/DailyMissionJson.h"
#include "data/player/UserDataJson.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 500;

// What the child printed before it died: the start line, then one line per finished round.
struct ChildRun {
    std::optional<int> loadedDiamonds;
    std::optional<std::size_t> loadedSongs;
    std::optional<int> lastRound;
};

class SaveLoopChild {
  public:
    explicit SaveLoopChild(const std::string& folder) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(KEYFALL_SAVE_LOOP_CHILD, KEYFALL_SAVE_LOOP_CHILD, folder.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
    }
    ~SaveLoopChild() {
        Kill();
        if (output_ >= 0) {
            ::close(output_);
        }
    }
    SaveLoopChild(const SaveLoopChild&) = delete;
    SaveLoopChild& operator=(const SaveLoopChild&) = delete;

    bool Started() const { return pid_ > 0 && output_ >= 0; }

    // Reads what arrives until the deadline; false once the child's output has ended.
    bool ReadUntil(Clock::time_point deadline) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) {
                return true;
            }
            if (!ReadSome()) {
                return false;
            }
        }
    }

    // SIGKILL, then everything the child wrote before it.
    int Kill() {
        if (pid_ <= 0) {
            return 0;
        }
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        while (ReadSome()) {
        }
        return status;
    }

    const ChildRun& Run() const { return run_; }

  private:
    bool ReadSome() {
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            Take(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return true;
    }

    void Take(const std::string& line) {
        if (line.starts_with("loaded ")) {
            const std::size_t space = line.find(' ', 7);
            run_.loadedDiamonds = std::stoi(line.substr(7, space - 7));
            run_.loadedSongs = std::stoul(line.substr(space + 1));
        } else {
            run_.lastRound = std::stoi(line);
        }
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    ChildRun run_;
};

// The songs a record must hold once `round` is on disk: one per fifth round since the start.
std::set<std::string> SongsUpTo(int firstRound, int round) {
    std::set<std::string> songs;
    for (int k = firstRound; k <= round; ++k) {
        if (k % 5 == 0) {
            songs.insert("song_" + std::to_string(k));
        }
    }
    return songs;
}

class CrashSafeSaveTest : public ::testing::Test {
  protected:
    ~CrashSafeSaveTest() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Every file in the folder is one whole record of its kind; a temporary a killed write
    // left behind is the one thing that may be there besides.
    // `confirmed` is the last round the child reported; `highest` the highest round known to
    // have reached the disk (a start may load a round whose report the kill cut off), and
    // one round past it may be under way.
    void CheckEveryFile(int confirmed, int highest, int firstRound) {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && name.ends_with(".tmp")) {
                continue;
            }
            const std::optional<std::string> text = ReadWholeFile(entry.path().string());
            ASSERT_TRUE(text) << name;
            if (name == "lkh4569" || name == "lkh4569.bak") {
                CheckPlayer(name, *text, confirmed, highest, firstRound);
            } else if (name == "config") {
                const auto config = ReadRecord<GameConfigModel>(*text);
                ASSERT_TRUE(config) << name << ": " << *text;
                CheckRound(name, config->configVersion, confirmed, highest);
            } else if (name == "gf0gf9h8") {
                const auto state = ReadRecord<GameDataModel>(*text);
                ASSERT_TRUE(state) << name << ": " << *text;
                CheckRound(name, std::stoi(state->lastPlaySongID), confirmed, highest);
            } else if (name == "missions" || name == "missions.bak") {
                EXPECT_TRUE(IsDailyMissionText(*text)) << name << ": " << *text;
            } else {
                ADD_FAILURE() << "unexpected file " << name;
            }
        }
    }

    // The main file holds the last finished round or the one under way; the backup, written
    // first, may be one round behind.
    static void CheckRound(const std::string& name, int round, int confirmed, int highest) {
        const int oldest = name.ends_with(".bak") ? confirmed - 1 : confirmed;
        EXPECT_GE(round, oldest) << name << " lost a save";
        EXPECT_LE(round, highest + 1) << name << " is ahead of the child";
    }

    static void CheckPlayer(const std::string& name, const std::string& text, int confirmed,
                            int highest, int firstRound) {
        const auto record = ReadRecord<UserDataModel>(text);
        ASSERT_TRUE(record) << name << ": " << text;
        CheckRound(name, record->diamond, confirmed, highest);
        const std::set<std::string> bought(record->listBoughtSongs.begin(),
                                           record->listBoughtSongs.end());
        const int held = name.ends_with(".bak") ? confirmed - 1 : confirmed;
        for (const std::string& song : SongsUpTo(firstRound, held)) {
            EXPECT_TRUE(bought.contains(song)) << name << " lost the bought " << song;
        }
    }

    std::string folder_ = NewTemporaryFolder("keyfall-crash");
};

TEST_F(CrashSafeSaveTest, KilledAtRandomMomentsLosesNoSaveAndLeavesWholeFiles) {
    std::mt19937 random(20261223);
    // Most kills land in the save loop, some in the start-up that loads the files.
    std::uniform_int_distribution<int> afterStart(0, 25);
    std::uniform_int_distribution<int> duringLoad(0, 9);
    std::optional<int> confirmed;  // the last round known to be on disk
    std::optional<int> firstRound;
    int highest = 0;
    int rounds = 0;
    int killsInLoop = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SaveLoopChild child(folder_);
        ASSERT_TRUE(child.Started());
        const bool inLoad = duringLoad(random) == 0;
        if (inLoad) {
            child.ReadUntil(Clock::now() + std::chrono::milliseconds(afterStart(random)));
        } else {
            // Up to the start line, then a random moment of the loop.
            const auto limit = Clock::now() + std::chrono::seconds(20);
            while (!child.Run().loadedDiamonds && Clock::now() < limit) {
                ASSERT_TRUE(child.ReadUntil(Clock::now() + std::chrono::milliseconds(5)))
                    << "the child ended before it loaded";
            }
            ASSERT_TRUE(child.Run().loadedDiamonds) << "the child did not start";
            child.ReadUntil(Clock::now() +
                            std::chrono::microseconds(afterStart(random) * 1000 + kill % 1000));
        }
        const int status = child.Kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: " << status;
        const ChildRun& run = child.Run();
        killsInLoop += run.loadedDiamonds ? 1 : 0;
        if (run.loadedDiamonds) {
            if (confirmed) {
                EXPECT_GE(*run.loadedDiamonds, *confirmed) << "a start lost diamonds";
                EXPECT_GE(*run.loadedSongs, SongsUpTo(*firstRound, *confirmed).size())
                    << "a start lost bought songs";
            }
            if (!firstRound) {
                firstRound = *run.loadedDiamonds + 1;
            }
            highest = std::max(highest, *run.loadedDiamonds);
        }
        if (run.lastRound) {
            rounds += *run.lastRound - confirmed.value_or(*run.lastRound);
            confirmed = run.lastRound;
            highest = std::max(highest, *run.lastRound);
        }
        if (confirmed) {
            CheckEveryFile(*confirmed, highest, *firstRound);
        }
        if (HasFailure()) {
            FAIL() << "after kill " << kill;
        }
    }
    // The kills must have hit a loop that saves, not only start-ups, and saves must have
    // finished between them (fewer on a loaded machine, so no more is asked).
    EXPECT_GT(killsInLoop, kKills / 2);
    EXPECT_GT(rounds, kKills / 25);
}

}  // namespace
}  // namespace vandor::keyfall
