// Songs that ship inside the app without a tile bundle: their catalogue URL names the
// packaged file, and they still go through the download cache.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CaseName.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "loading/download/AssetDownloader.h"
#include "loading/download/DownloadRecorder.h"
#include "loading/download/PackagedAsset.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using backends::headless::HeadlessHost;

// Gives the host a packaged assets folder with one song in it, midi/tune.mid, and leaves the data
// folder at the host's default.
class PackagedAssetDownloadTest : public ::testing::Test {
  protected:
    // assets_ is declared before host_ and so is already set when Options reads it. Swapping the
    // two members would pass an unbuilt path. The folder itself is made only afterwards, in the
    // body.
    PackagedAssetDownloadTest() : host_(Options(assets_)) {
        fs::create_directories(assets_ / "midi");
        std::ofstream(assets_ / "midi" / "tune.mid", std::ios::binary) << "packaged tune";
    }
    ~PackagedAssetDownloadTest() override { fs::remove_all(assets_); }

    // Static because it runs while the fixture's members are still being built, so it works from
    // its argument alone.
    static HeadlessHost::Options Options(const fs::path& assets) {
        HeadlessHost::Options options;
        options.assetsDirectory = assets.string();
        return options;
    }

    DownloadRecorder Cached(const std::string& url) {
        DownloadRecorder record;
        AssetDownloader::Instance().DownloadAndCacheAsset(url, 1, nullptr, record.OnFail(),
                                                          record.OnFinished(), true, 15.0f);
        // Runs for a fixed second instead of until a handler is called. A download that needs
        // longer would come back with neither body nor failure.
        host_.RunFor(1.0f);
        return record;
    }

    // The process id and the test name keep tests apart when they run in parallel. In a
    // parameterised test the name contains a slash, as in `FailsWithoutReadingOrStoring/Missing`,
    // which adds a folder level; create_directories makes both.
    fs::path assets_ = fs::temp_directory_path() /
                       ("keyfall-packaged-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    HeadlessHost host_;
};

TEST_F(PackagedAssetDownloadTest, ServesThePackagedFileOfflineAndKeepsItsCopy) {
    const DownloadRecorder first = Cached("asset:midi/tune.mid");
    ASSERT_EQ(first.body, "packaged tune") << first.failure.value_or("");
    EXPECT_TRUE(host_.ScriptedWeb().RequestedUrls().empty()) << "no network for a packaged file";
    const auto& assets = AssetDownloader::Instance().Database().assets;
    ASSERT_EQ(assets.count("asset:midi/tune.mid"), 1u);
    // The index is keyed by the `asset:` URL as given, while localPath names the copy in the data
    // folder.
    const std::string stored = assets.at("asset:midi/tune.mid").localPath;
    EXPECT_TRUE(fs::is_regular_file(stored));

    // The next play reads the device's copy, as for any downloaded song.
    const DownloadRecorder second = Cached("asset:midi/tune.mid");
    EXPECT_EQ(second.body, "packaged tune");
    // Exactly one request over both downloads: the packaged file was read without the web layer,
    // and the stored copy was read through it as a file URL.
    ASSERT_EQ(host_.ScriptedWeb().RequestedUrls().size(), 1u);
    EXPECT_EQ(host_.ScriptedWeb().RequestedUrls().front(), platform::FileUrlFromPath(stored));
}

// A song the player added lives in the data folder's songs folder and is read from there.
TEST_F(PackagedAssetDownloadTest, ServesAPlayersSongFromTheDataFolder) {
    const fs::path songs = fs::path(host_.Files().PersistentDataPath()) / kPlayerSongsFolder;
    fs::create_directories(songs);
    std::ofstream(songs / "mine.mid", std::ios::binary) << "my tune";
    const DownloadRecorder record = Cached("player:mine.mid");
    ASSERT_EQ(record.body, "my tune") << record.failure.value_or("");
    // As with packaged files, the `player:` form is resolved to a file without a web request.
    EXPECT_TRUE(host_.ScriptedWeb().RequestedUrls().empty());
}

// `failure` is the exact text the fail handler gets, and the same text follows "Download error: "
// in the log.
struct RefusedCase {
    const char* name;
    std::string url;
    std::string failure;
};

// Inherits the packaged song and the host, so each refused URL is tried against a working setup
// with an empty index.
class PackagedAssetRefusalTest : public PackagedAssetDownloadTest,
                                 public ::testing::WithParamInterface<RefusedCase> {};

// A catalogue (or a server's copy of it) names what it likes: nothing outside the packaged
// assets and the downloader's own copies is ever read, nothing is stored, the game goes on.
TEST_P(PackagedAssetRefusalTest, FailsWithoutReadingOrStoring) {
    // A real file the hostile URLs aim at.
    std::ofstream(assets_.parent_path() / "keyfall-secret.txt") << "secret";
    engine::LogCapture log;
    const DownloadRecorder record = Cached(GetParam().url);
    EXPECT_EQ(record.failure, GetParam().failure);
    EXPECT_FALSE(record.body.has_value());
    // Holds for the `file:` URLs as well. They must be refused before the web layer, which does
    // read such URLs when the downloader asks for its own copies.
    EXPECT_TRUE(host_.ScriptedWeb().RequestedUrls().empty());
    EXPECT_TRUE(AssetDownloader::Instance().Database().assets.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Download error: " + GetParam().failure));
    // Lies next to assets_, not in it, so the fixture's destructor would leave it behind.
    fs::remove(assets_.parent_path() / "keyfall-secret.txt");
}

// Well-formed names that do not exist get a "No ..." message, and names that are not allowed get a
// "Not a ..." message. A packaged name may contain folders, as midi/gone.mid does, but a player's
// song must be a single file name, so sub/x.mid is refused. The upper-case `FILE:` case shows that
// the scheme is matched without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Urls, PackagedAssetRefusalTest,
    ::testing::Values(
        RefusedCase{"Missing", "asset:midi/gone.mid", "No packaged file midi/gone.mid"},
        RefusedCase{"ClimbsOut", "asset:../keyfall-secret.txt",
                    "Not a packaged file name: ../keyfall-secret.txt"},
        RefusedCase{"Absolute", "asset:/etc/hostname", "Not a packaged file name: /etc/hostname"},
        RefusedCase{"Empty", "asset:", "Not a packaged file name: "},
        RefusedCase{"PlayerSongMissing", "player:gone.mid", "No player song gone.mid"},
        RefusedCase{"PlayerSongClimbsOut", "player:../keyfall-secret.txt",
                    "Not a player song's file name: ../keyfall-secret.txt"},
        RefusedCase{"PlayerSongInAFolder", "player:sub/x.mid",
                    "Not a player song's file name: sub/x.mid"},
        RefusedCase{"LocalFile", "file:///etc/hostname",
                    "Refusing to read a local file: file:///etc/hostname"},
        RefusedCase{"LocalFileUpperCase", "FILE:///etc/hostname",
                    "Refusing to read a local file: FILE:///etc/hostname"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace vandor::keyfall
