/*
 * Runs LevelLoader against a headless host whose web answers are scripted by address. A test
 * scripts an answer, starts the download and lets the host run for some seconds, then reads what
 * the subscribed events left in the fixture. The tests cover a good song and its stored copy,
 * files that do not parse, failed and stalled requests, and downloads that are abandoned or
 * replaced.
 */
#include "loading/LevelLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "loading/MidiWriter.h"
#include "loading/download/AssetDownloader.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;
using backends::headless::ScriptedResponse;
using engine::LogCapture;
using engine::LogLevel;

// Has a space and letters outside ASCII, neither of which may show up in the name of the stored
// file.
constexpr const char* kSongUrl = "http://songs.test/catalogue/Bài hát.mid";

// Track 0 has one note and track 1 has two, so the counts in the level show which track went
// where. 500000 microseconds a quarter with denominator 2 is 120 beats a minute.
std::string TwoTrackSong() {
    const MidiTrackSpec playback{{{0, 480, 48, 100}}, 500000, std::pair{4, 2}};
    const MidiTrackSpec melody{
        {{0, 240, 72, 127}, {480, 240, 74, 127}}, std::nullopt, std::nullopt};
    const auto bytes = WriteMidiFile({playback, melody}, 480);
    return std::string(bytes.begin(), bytes.end());
}

// A well-formed file that still cannot make a level, since the second track is missing.
std::string OneTrackSong() {
    const auto bytes = WriteMidiFile({MidiTrackSpec{{{0, 480, 60, 90}}, {}, {}}}, 480);
    return std::string(bytes.begin(), bytes.end());
}

// A match screen's view of the loader: every event it raised.
class LevelLoaderTest : public ::testing::Test {
  protected:
    // Subscribes before a test can start a download, so no event is missed. The level is copied
    // out of the pointer, which lets a test look at it after the event has returned; a null
    // pointer clears the copy.
    LevelLoaderTest() {
        song_->songURL = kSongUrl;
        song_->version = 3;
        loader_->OnSongParsed.Subscribe([this](bool ok, const LevelDataModel* level) {
            parsed_ = ok;
            level_ = level != nullptr ? std::optional<LevelDataModel>(*level) : std::nullopt;
        });
        loader_->OnDownloadSongError.Subscribe([this](const std::string& e) { error_ = e; });
        loader_->OnDownloadSongProgress.Subscribe([this](float p) { progress_.push_back(p); });
    }

    // Declared before loader_, which is built from its context, so the host is also destroyed
    // after the loader.
    HeadlessHost host_;
    std::shared_ptr<SongDataModel> song_ = std::make_shared<SongDataModel>();
    std::unique_ptr<LevelLoader> loader_ = std::make_unique<LevelLoader>(host_.Context());
    // Empty until the event is raised, which tells "not reported yet" from "reported as failed".
    std::optional<bool> parsed_;
    std::optional<LevelDataModel> level_;
    std::optional<std::string> error_;
    std::vector<float> progress_;
};

TEST_F(LevelLoaderTest, ASongFileBecomesTheLevelAndIsKeptUnderAHiddenName) {
    host_.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Steady(TwoTrackSong(), 0.5f, 2));
    LogCapture log;
    loader_->DownLoadAndCacheSongData(song_);
    host_.RunFor(1.0f);

    // Compares an optional, so this fails both when the event said false and when it never came.
    ASSERT_EQ(parsed_, true);
    ASSERT_TRUE(level_.has_value());
    EXPECT_EQ(level_->songData, song_);
    EXPECT_EQ(level_->noteData.size(), 2u);
    EXPECT_EQ(level_->playbackData.size(), 1u);
    EXPECT_EQ(level_->BPM, 120.0f);
    EXPECT_EQ(loader_->LevelData().noteData.size(), 2u);
    EXPECT_FALSE(progress_.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LevelLoader:0.5"));

    // The downloader is a shared instance; its database is where the loader's stored copy is
    // recorded, under the song's address.
    const auto& assets = AssetDownloader::Instance().Database().assets;
    ASSERT_EQ(assets.count(kSongUrl), 1u);
    const DownloadedAssetItem& entry = assets.at(kSongUrl);
    EXPECT_EQ(entry.version, 3);
    const std::string name = std::filesystem::path(entry.localPath).filename().string();
    // Two runs of digits, each with an optional minus sign, and nothing else: no extension and no
    // trace of the song's title.
    EXPECT_TRUE(std::regex_match(name, std::regex("-?[0-9]+-?[0-9]+"))) << name;

    // The next play reads the stored file.
    parsed_.reset();
    loader_->DownLoadAndCacheSongData(song_);
    host_.RunFor(0.5f);
    EXPECT_EQ(parsed_, true);
    // The last request must be for the file on disk, which proves that the second play did not go
    // back to the song's address.
    EXPECT_EQ(host_.ScriptedWeb().RequestedUrls().back(),
              platform::FileUrlFromPath(entry.localPath));
}

TEST_F(LevelLoaderTest, AFileWithoutBothTracksIsReportedAsNotParsed) {
    host_.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Body(OneTrackSong()));
    loader_->DownLoadAndCacheSongData(song_);
    host_.RunFor(0.5f);
    EXPECT_EQ(parsed_, false);
    // The event passes a null level along with false, so nothing is left to play.
    EXPECT_FALSE(level_.has_value());

    host_.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Body("not a song"));
    // The version goes up with the new body, because an unchanged song may be read from its stored
    // file, as the first test shows.
    song_->version = 4;
    parsed_.reset();
    loader_->DownLoadAndCacheSongData(song_);
    host_.RunFor(0.5f);
    EXPECT_EQ(parsed_, false);
}

TEST_F(LevelLoaderTest, FailuresReachTheErrorEvent) {
    host_.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Failure("HTTP error 500", 0.2f));
    loader_->DownLoadAndCacheSongData(song_);
    host_.RunFor(0.5f);
    EXPECT_EQ(error_, "HTTP error 500");
    // A failed download is reported through the error event alone; the parsed event stays silent.
    EXPECT_FALSE(parsed_.has_value());

    // A song stalls for the loader's 15 seconds before it fails.
    error_.reset();
    host_.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Stall(0.2f, 0.0f));
    loader_->DownLoadAndCacheSongData(song_);
    // 14.8 seconds is just short of the limit and the next 0.4 makes 15.2, so the two checks hold
    // the timeout between them.
    host_.RunFor(14.8f);
    EXPECT_FALSE(error_.has_value());
    host_.RunFor(0.4f);
    EXPECT_EQ(error_, "Request timed out");
}

TEST_F(LevelLoaderTest, ALoaderThatGoesAwayEndsItsDownload) {
    host_.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Body(TwoTrackSong(), 1.0f));
    loader_->DownLoadAndCacheSongData(song_);
    host_.RunFor(0.3f);
    EXPECT_EQ(host_.ScriptedWeb().OpenRequests(), 1);
    // Destroys the loader while its request is open; the request must close at once, not when the
    // answer would have come.
    loader_.reset();
    EXPECT_EQ(host_.ScriptedWeb().OpenRequests(), 0);
    // Runs well past the scripted answer, so an event from the abandoned download would show up.
    host_.RunFor(2.0f);
    EXPECT_FALSE(parsed_.has_value());
}

TEST_F(LevelLoaderTest, ASecondCallReplacesTheDownloadInFlight) {
    const std::string other = "http://songs.test/other.mid";
    // The first song is scripted with 1.0 second and has one track, the second with 0.2 and two
    // tracks. If the first download lived on, its answer would come last and turn parsed_ to
    // false.
    host_.ScriptedWeb().Script(kSongUrl, ScriptedResponse::Body(OneTrackSong(), 1.0f));
    host_.ScriptedWeb().Script(other, ScriptedResponse::Body(TwoTrackSong(), 0.2f));
    loader_->DownLoadAndCacheSongData(song_);
    host_.RunFor(0.1f);
    auto second = std::make_shared<SongDataModel>();
    second->songURL = other;
    loader_->DownLoadAndCacheSongData(second);
    // Long enough for both answers to arrive, so the result shows that the first one was dropped
    // and not merely late.
    host_.RunFor(2.0f);
    EXPECT_EQ(parsed_, true);
    ASSERT_TRUE(level_.has_value());
    EXPECT_EQ(level_->songData, second);
    EXPECT_EQ(host_.ScriptedWeb().OpenRequests(), 0);
}

}  // namespace
}  // namespace vandor::keyfall
