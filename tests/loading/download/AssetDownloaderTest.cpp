/*
 * Runs the downloader against a headless host whose web answers are scripted, so timeouts and
 * failures need no network. A test scripts an answer for a URL, starts a download with a
 * DownloadRecorder's handlers, and steps the host until a handler has run or a time limit passes.
 * It then compares four traces: what the handlers got, the index entry, the files in the data
 * folder and the URLs requested. The index is read on the first cached download, so tests that
 * plant a bad one write it before that call.
 */
#include "loading/download/AssetDownloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include <unistd.h>

#include "CaseName.h"
#include "backends/headless/HeadlessHost.h"
#include "data/files/FileStoreSettings.h"
#include "data/files/FileUtilities.h"
#include "engine/core/Log.h"
#include "loading/download/AssetDownloaderSettings.h"
#include "loading/download/DownloadRecorder.h"
#include "loading/download/StoredAssetName.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using backends::headless::HeadlessHost;
using backends::headless::ScriptedResponse;
using engine::LogCapture;
using engine::LogLevel;

constexpr const char* kUrl = "http://songs.test/music/a.mid";

// Gives no value when the file cannot be opened, so a comparison with an expected text fails for a
// missing file and an empty file is not mistaken for one.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Stream buffer iterators copy each byte, white space included, which formatted reading would
    // skip.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// GoogleTest builds a new fixture for each test, so each test gets its own host and starts at the
// same UTC time.
class AssetDownloaderTest : public ::testing::Test {
  protected:
    // Delegates to the constructor below so that the UTC clock is installed either way.
    AssetDownloaderTest() : AssetDownloaderTest(HeadlessHost::Options{}) {}
    explicit AssetDownloaderTest(HeadlessHost::Options options) : host_(std::move(options)) {
        // The lambda reads utcNow_ when it is called, not now, so a test that moves the field
        // changes the date of the next stored entry.
        Downloader().SetUtcClock([this] { return utcNow_; });
    }

    AssetDownloader& Downloader() { return AssetDownloader::Instance(); }
    backends::headless::ScriptedWebRequests& Web() { return host_.ScriptedWeb(); }
    std::string Folder() { return host_.Files().PersistentDataPath(); }
    std::string InFolder(const std::string& name) { return Folder() + "/" + name; }

    // A cached download, run until a handler is called or `seconds` pass.
    DownloadRecorder Cached(const std::string& url, int version, bool hide = false,
                            float timeout = 15.0f, float seconds = 30.0f) {
        DownloadRecorder record;
        Downloader().DownloadAndCacheAsset(url, version, record.OnProgress(), record.OnFail(),
                                           record.OnFinished(), hide, timeout);
        // With the defaults, a download that stalls early reports its failure after 15 s, well
        // inside the 30 s limit. If the limit passes first, the recorder comes back with neither
        // failure nor body.
        RunUntilSettled(record, seconds);
        return record;
    }
    void RunUntilSettled(const DownloadRecorder& record, float seconds) {
        // The limit is counted on the host's clock, which moves as the host is stepped, so a 30 s
        // wait does not take 30 s of real time.
        const float end = host_.Clock().RealtimeSinceStartup() + seconds;
        while (!record.Settled() && host_.Clock().RealtimeSinceStartup() < end) {
            host_.Step();
        }
    }
    // The pointer leads into the downloader's own map. Copy what is needed from it before another
    // download of the same URL, which may replace the entry.
    const DownloadedAssetItem* Entry(const std::string& url) {
        const auto& assets = Downloader().Database().assets;
        const auto found = assets.find(url);
        return found == assets.end() ? nullptr : &found->second;
    }
    float Now() { return host_.Clock().RealtimeSinceStartup(); }

    HeadlessHost host_;
    sys_seconds utcNow_ = sys_days{2026y / December / 23} + 12h;
};

TEST_F(AssetDownloaderTest, StoresTheFileThenServesTheSameVersionFromIt) {
    Web().Script(kUrl, ScriptedResponse::Body("first body", 0.5f));
    LogCapture log;
    const DownloadRecorder first = Cached(kUrl, 1);
    // The body takes half a second, so the request is not complete at once and the line says
    // False. The read of the stored file further down gives True.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AssetDownloader.cs: False"));
    ASSERT_EQ(first.body, "first body");
    EXPECT_EQ(first.finishedUrl, kUrl);
    EXPECT_EQ(ReadFile(InFolder("a.mid")), "first body");
    const DownloadedAssetItem* entry = Entry(kUrl);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->localPath, InFolder("a.mid"));
    EXPECT_EQ(entry->version, 1);
    EXPECT_EQ(entry->dateCreated, utcNow_);
    EXPECT_TRUE(fs::is_regular_file(InFolder(AssetDownloader::DB_FILE)));

    // The network now answers differently; the same version still reads the stored file and
    // stores nothing new.
    Web().Script(kUrl, ScriptedResponse::Body("changed on the server"));
    const sys_seconds stored = utcNow_;
    // A day passes so that storing the file again would show as a different dateCreated.
    utcNow_ += hours{24};
    // Without this, lines from the first download would still be there when the second one is
    // checked.
    log.Clear();
    const DownloadRecorder second = Cached(kUrl, 1);
    EXPECT_EQ(second.body, "first body");
    // The stored copy is read through the same web layer under a file URL, so the last requested
    // URL tells which source was used.
    EXPECT_EQ(Web().RequestedUrls().back(), platform::FileUrlFromPath(InFolder("a.mid")));
    EXPECT_EQ(Entry(kUrl)->dateCreated, stored);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AssetDownloader.cs: True"));  // read at once
    EXPECT_EQ(Web().OpenRequests(), 0);
}

// Any difference in version counts, not just a higher one: the stored version goes from 1 to 2 and
// then down to 0.
TEST_F(AssetDownloaderTest, AnotherVersionDeletesTheStoredFileAndStoresTheNewOne) {
    Web().Script(kUrl, ScriptedResponse::Body("version one"));
    ASSERT_EQ(Cached(kUrl, 1, true).body, "version one");
    // Copied, because the entry is replaced below. With hiding on, the file name depends on the
    // URL alone, so this path is also where versions 2 and 0 are stored and it stays the right one
    // to check in both passes.
    const std::string oldPath = Entry(kUrl)->localPath;

    for (const int version : {2, 0}) {
        const std::string text = "version " + std::to_string(version);
        // The stall keeps the request open, so the old file's deletion shows before the store.
        Web().Script(kUrl, ScriptedResponse::Stall(0.5f, 0.0f));
        DownloadRecorder pending;
        const auto id = Downloader().DownloadAndCacheAsset(kUrl, version, nullptr, pending.OnFail(),
                                                           pending.OnFinished(), true, 15.0f);
        // The host has not been stepped since the call, so the deletion must happen inside the
        // call itself and not in a later frame.
        EXPECT_FALSE(fs::exists(oldPath)) << "version " << version;
        EXPECT_EQ(Web().RequestedUrls().back(), kUrl);
        // The stalled download has to end here: its handlers point to `pending`, which goes away
        // at the end of this pass, and the URL is about to be scripted again.
        host_.Context().Routines().Stop(id);

        Web().Script(kUrl, ScriptedResponse::Body(text));
        ASSERT_EQ(Cached(kUrl, version, true).body, text);
        ASSERT_NE(Entry(kUrl), nullptr);
        EXPECT_EQ(Entry(kUrl)->version, version);
        EXPECT_EQ(ReadFile(Entry(kUrl)->localPath), text);
        // The map is keyed by URL, so a new version replaces the entry and does not add a second
        // one.
        EXPECT_EQ(Downloader().Database().assets.size(), 1u);
    }
}

TEST_F(AssetDownloaderTest, AStoredFileDeletedBehindTheIndexIsFetchedAgain) {
    Web().Script(kUrl, ScriptedResponse::Body("body"));
    ASSERT_TRUE(Cached(kUrl, 1).body);
    // The index still lists version 1, so a check of the version alone would choose the stored
    // file. The downloader must also see that the file is gone.
    fs::remove(InFolder("a.mid"));
    const DownloadRecorder again = Cached(kUrl, 1);
    EXPECT_EQ(again.body, "body");
    EXPECT_EQ(Web().RequestedUrls().back(), kUrl);
    EXPECT_EQ(ReadFile(InFolder("a.mid")), "body");
}

TEST_F(AssetDownloaderTest, AStalledDownloadFailsTheTimeoutAfterItsLastAdvance) {
    // Advances to 0.4 two seconds in, then never again.
    Web().Script(kUrl, ScriptedResponse::Stall(0.4f, 2.0f));
    DownloadRecorder record;
    // This test runs its own loop instead of Cached because it needs the start time to measure
    // when the failure arrives.
    const float start = Now();
    Downloader().DownloadAndCacheAsset(kUrl, 1, record.OnProgress(), record.OnFail(),
                                       record.OnFinished(), false, 15.0f);
    while (!record.Settled() && Now() - start < 30.0f) {
        host_.Step();
    }
    ASSERT_EQ(record.failure, AssetDownloader::kTimedOut);
    // Noticed at the first check 15 s after the advance was seen (checks are 0.1 s apart).
    EXPECT_GE(Now() - start, 17.0f);
    // The advance at 2 s plus the 15 s timeout gives 17 s. Up to 0.1 s can pass before a check
    // sees the advance, and up to 0.1 s more before a check finds the timeout over; the rest
    // allows for checks landing on whole frames.
    EXPECT_LE(Now() - start, 17.35f);
    EXPECT_EQ(Web().OpenRequests(), 0);
    EXPECT_EQ(Entry(kUrl), nullptr);
    EXPECT_FALSE(fs::exists(InFolder("a.mid")));
}

// What decides a case is totalSeconds / steps, the gap between two advances, compared with the 15
// s timeout.
struct PaceCase {
    const char* name;
    float totalSeconds;
    int steps;
    bool fails;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PaceCase. Without it a failed case could be printed as raw bytes.
void PrintTo(const PaceCase& c, std::ostream* out) {
    *out << c.name << " {" << c.totalSeconds << " s in " << c.steps << " steps}";
}

class AssetDownloaderPace : public AssetDownloaderTest,
                            public ::testing::WithParamInterface<PaceCase> {};

TEST_P(AssetDownloaderPace, OnlyAStallLongerThanTheTimeoutFails) {
    const PaceCase& c = GetParam();
    Web().Script(kUrl, ScriptedResponse::Steady("slow body", c.totalSeconds, c.steps));
    // The limit grows with the case, since the default 30 s would cut off the 120 s download. The
    // extra 20 s also leaves room for a timeout to be reported.
    const DownloadRecorder record = Cached(kUrl, 1, false, 15.0f, c.totalSeconds + 20.0f);
    if (c.fails) {
        EXPECT_EQ(record.failure, AssetDownloader::kTimedOut);
    } else {
        EXPECT_EQ(record.body, "slow body");
        EXPECT_FALSE(record.failure);
    }
}

// The gaps are 120 / 60 = 2 s, 70 / 5 = 14 s and 64 / 4 = 16 s. The first two downloads last far
// longer than 15 s in total and still succeed, because each advance starts the timeout again; the
// third makes no progress for 16 s and fails.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetDownloaderPace,
    ::testing::Values(PaceCase{"two minutes in small steps", 120.0f, 60, false},
                      PaceCase{"fourteen seconds between steps", 70.0f, 5, false},
                      PaceCase{"sixteen seconds between steps", 64.0f, 4, true}),
    tests::NamedCase{});

TEST_F(AssetDownloaderTest, ProgressIsCheckedEveryTenthOfASecondNotEveryFrame) {
    Web().Script(kUrl, ScriptedResponse::Steady("body", 2.0f, 4));
    const DownloadRecorder record = Cached(kUrl, 1);
    ASSERT_TRUE(record.body);
    // 2 s at 60 frames a second: about 20 checks (a check lands on a frame), not 120.
    EXPECT_GE(record.progress.size(), 16u);
    // A check every 6 frames gives 20 in 2 s, and one at the start makes 21. If rounding pushes
    // each check to the 7th frame, there are about 17, which is why the lower bound is 16.
    EXPECT_LE(record.progress.size(), 21u);
    EXPECT_EQ(record.progress.front(), 0.0f);
    // Four steps advance by a quarter each. The last one completes the request, so the progress
    // handler sees 0.75 last and no 1.0.
    EXPECT_EQ(record.progress.back(), 0.75f);
}

TEST_F(AssetDownloaderTest, AFailedRequestIsLoggedReportedAndStoresNothing) {
    Web().Script(kUrl, ScriptedResponse::Failure("HTTP error 404", 0.3f));
    LogCapture log;
    const DownloadRecorder record = Cached(kUrl, 1);
    EXPECT_EQ(record.failure, "HTTP error 404");
    EXPECT_EQ(record.finishedCount, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Download error: HTTP error 404"));
    EXPECT_EQ(Entry(kUrl), nullptr);
    // A failure must not even create an empty index file.
    EXPECT_FALSE(fs::exists(InFolder(AssetDownloader::DB_FILE)));
    EXPECT_EQ(Web().OpenRequests(), 0);
}

TEST_F(AssetDownloaderTest, AnErrorTextCannotForgeALogLine) {
    Web().Script(kUrl, ScriptedResponse::Failure("refused\n[error] forged line"));
    LogCapture log;
    const DownloadRecorder record = Cached(kUrl, 1);
    EXPECT_EQ(record.failure, "refused\n[error] forged line");  // the handler gets it as it was
    // The doubled backslash makes the expected text the four characters \x0a, not a line break.
    // Only the logged copy is escaped.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Download error: refused\\x0a[error] forged line"));
    // Looks through the whole capture, so a raw line break in any other message of this download
    // would fail the test too.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
}

TEST_F(AssetDownloaderTest, TheUncachedFetchKeepsNothingAndLogsNoLines) {
    Web().Script(kUrl, ScriptedResponse::Body("body", 0.2f));
    Web().Script("http://songs.test/missing", ScriptedResponse::Failure("HTTP error 404"));
    LogCapture log;
    DownloadRecorder ok;
    DownloadRecorder failed;
    // Both fetches are open at the same time, each with its own recorder, so a mix-up of handlers
    // would show.
    Downloader().DownloadAsset(kUrl, ok.OnProgress(), ok.OnFail(), ok.OnFinished(), 15.0f);
    Downloader().DownloadAsset("http://songs.test/missing", nullptr, failed.OnFail(),
                               failed.OnFinished(), 15.0f);
    host_.RunFor(1.0f);
    EXPECT_EQ(ok.body, "body");
    EXPECT_EQ(failed.failure, "HTTP error 404");
    // The folder must hold neither the body nor an index file. The next check adds that an
    // uncached fetch leaves the index unloaded.
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_FALSE(Downloader().IsInitialized());
    EXPECT_FALSE(log.Contains("AssetDownloader.cs"));
    EXPECT_FALSE(log.Contains("Download error"));
}

TEST_F(AssetDownloaderTest, WithoutAFinishedHandlerNothingIsStored) {
    Web().Script(kUrl, ScriptedResponse::Body("body"));
    DownloadRecorder record;
    // A null finished handler is accepted. The download then ends without a failure, and the body
    // is dropped instead of being written to the folder.
    Downloader().DownloadAndCacheAsset(kUrl, 1, nullptr, record.OnFail(), nullptr, false, 15.0f);
    host_.RunFor(1.0f);
    EXPECT_FALSE(record.failure);
    EXPECT_EQ(Entry(kUrl), nullptr);
    EXPECT_FALSE(fs::exists(InFolder("a.mid")));
    EXPECT_EQ(Web().OpenRequests(), 0);
}

TEST_F(AssetDownloaderTest, StoppingTheRoutineReleasesTheRequest) {
    Web().Script(kUrl, ScriptedResponse::Stall(0.1f, 0.0f));
    DownloadRecorder record;
    const auto id = Downloader().DownloadAndCacheAsset(kUrl, 1, nullptr, record.OnFail(),
                                                       record.OnFinished(), false, 15.0f);
    // One second is far below the 15 s timeout, so the request is still open when the routine is
    // stopped.
    host_.RunFor(1.0f);
    EXPECT_EQ(Web().OpenRequests(), 1);
    host_.Context().Routines().Stop(id);
    EXPECT_EQ(Web().OpenRequests(), 0);
    // Stopping is silent: the request is closed, but neither the fail handler nor the finished
    // handler is called.
    EXPECT_FALSE(record.Settled());
}

// Covers parent and current folder names, percent-encoded forms, an empty last part and both kinds
// of slash. Each must still be stored and served, under a name that is a plain file in the folder.
TEST_F(AssetDownloaderTest, HostileUrlNamesStayInsideTheWritableFolder) {
    for (const char* url :
         {"http://evil.test/..", "http://evil.test/%2e%2e", "http://evil.test/",
          "http://evil.test/a%2F..%2F..%2Fb", "http://evil.test/..\\..\\b", "http://evil.test/."}) {
        Web().Script(url, ScriptedResponse::Body("payload"));
        ASSERT_EQ(Cached(url, 1).body, "payload") << url;
        const DownloadedAssetItem* entry = Entry(url);
        ASSERT_NE(entry, nullptr) << url;
        // This compares path text, so a name with a separator in it would change the parent and
        // fail. A path ending in `/..` has the right parent, and is caught by the next check, as
        // no payload can be read from a folder.
        EXPECT_EQ(fs::path(entry->localPath).parent_path(), fs::path(Folder())) << url;
        EXPECT_EQ(ReadFile(entry->localPath), "payload") << url;
    }
}

TEST_F(AssetDownloaderTest, AnUnreadableIndexStartsEmpty) {
    // Written before the first cached download, which is when the index is loaded.
    std::ofstream(InFolder(AssetDownloader::DB_FILE)) << "not the index";
    Web().Script(kUrl, ScriptedResponse::Body("body"));
    ASSERT_EQ(Cached(kUrl, 1).body, "body");
    EXPECT_EQ(Downloader().Database().assets.size(), 1u);
    // Storing the new entry must also replace the damaged text on disk, or the next start would
    // lose the entry again.
    EXPECT_NE(ReadFile(InFolder(AssetDownloader::DB_FILE)), "not the index");
}

TEST_F(AssetDownloaderTest, AFailedIndexSaveStillHandsOverTheFile) {
    // A folder where the index file should go: every save fails.
    fs::create_directory(InFolder(AssetDownloader::DB_FILE));
    Web().Script(kUrl, ScriptedResponse::Body("body"));
    LogCapture log;
    const DownloadRecorder record = Cached(kUrl, 1);
    EXPECT_EQ(record.body, "body");
    // The failed save is only a warning: the file is already stored and the caller gets it exactly
    // once.
    EXPECT_EQ(record.finishedCount, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not save the download index"));
    EXPECT_EQ(ReadFile(InFolder("a.mid")), "body");
}

TEST_F(AssetDownloaderTest, ADamagedIndexNeverReadsOrDeletesFilesOutsideTheFolder) {
    // Lies beside the data folder and carries that folder's name, so it is easy to reach with
    // `../` and unlikely to collide with another run.
    const fs::path outside =
        fs::path(Folder()).parent_path() / (fs::path(Folder()).filename().string() + "-outside");
    std::ofstream(outside) << "someone else's file";
    DownloadedAssetDatabase planted;
    // The first entry names the outside file by its full path. The second starts with the data
    // folder and climbs out with `../`, so comparing the start of the text would wrongly accept
    // it.
    planted.assets[kUrl] = {kUrl, outside.string(), 1, {}};
    planted.assets["http://songs.test/b.mid"] = {
        "http://songs.test/b.mid", InFolder("../" + outside.filename().string()), 1, {}};
    auto& context = host_.Context();
    // The planted index needs the password the downloader itself uses. Otherwise it would count as
    // unreadable, start empty, and the test would pass without trying the planted paths.
    const auto password = context.Get<utils::FileStoreSettings>().WithPassword(
        context.Get<AssetDownloaderSettings>().indexPassword);
    ASSERT_TRUE(utils::FileUtilities::SerializeObjectToFile(
        host_.Files(), ToIndex(planted), AssetDownloader::DB_FILE, password, false));

    Web().Script(kUrl, ScriptedResponse::Body("from the network"));
    Web().Script("http://songs.test/b.mid", ScriptedResponse::Body("b from the network"));
    LogCapture log;
    // Version 1 matches the planted entry and would normally be read from localPath. The next
    // download asks for version 2 where 1 is planted, which would normally delete that file first.
    EXPECT_EQ(Cached(kUrl, 1).body, "from the network");  // same version: not read from there
    EXPECT_EQ(Cached("http://songs.test/b.mid", 2).body, "b from the network");  // not deleted
    EXPECT_EQ(ReadFile(outside.string()), "someone else's file");
    // One message for each planted entry shows that both paths were really looked at and refused.
    EXPECT_EQ(log.Count("points outside the data folder"), 2u);
    // The file is outside the host's folder, so the test has to remove it itself.
    fs::remove(outside);
}

// Does not use the fixture above, because a restart needs two hosts, one after the other, on the
// same data folder.
class AssetDownloaderRestart : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. The removal that follows clears what an earlier run with the same id may have
        // left.
        folder_ = fs::temp_directory_path() / ("keyfall-index-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    HeadlessHost::Options Options() {
        HeadlessHost::Options options;
        options.dataDirectory = folder_.string();
        return options;
    }
    fs::path folder_;
};

TEST_F(AssetDownloaderRestart, TheIndexSurvivesInItsProtectedForm) {
    {
        // Lives only in this block. The host must be gone before the second one starts, so that
        // the second can know of the download only from the folder.
        HeadlessHost host(Options());
        host.ScriptedWeb().Script(kUrl, ScriptedResponse::Body("stored body"));
        DownloadRecorder record;
        AssetDownloader::Instance().DownloadAndCacheAsset(kUrl, 4, nullptr, record.OnFail(),
                                                          record.OnFinished(), false, 15.0f);
        host.RunFor(1.0f);
        ASSERT_EQ(record.body, "stored body");
    }
    const auto index = ReadFile((folder_ / AssetDownloader::DB_FILE).string());
    ASSERT_TRUE(index.has_value());
    // Each entry holds its URL, so a plain index would contain this host name.
    EXPECT_EQ(index->find("songs.test"), std::string::npos) << "the index is stored in clear";

    // Nothing is scripted for this host, so the body can come only from the stored file. The
    // version is 4 again, because another one would delete that file.
    HeadlessHost host(Options());
    DownloadRecorder record;
    AssetDownloader::Instance().DownloadAndCacheAsset(kUrl, 4, nullptr, record.OnFail(),
                                                      record.OnFinished(), false, 15.0f);
    host.RunFor(1.0f);
    EXPECT_EQ(record.body, "stored body");
    ASSERT_FALSE(host.ScriptedWeb().RequestedUrls().empty());
    EXPECT_EQ(host.ScriptedWeb().RequestedUrls().front(),
              platform::FileUrlFromPath((folder_ / "a.mid").string()));
}

}  // namespace
}  // namespace vandor::keyfall
