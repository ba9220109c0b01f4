/*
 * Drives the game manager's three downloads (version numbers, configuration, song catalogue) over
 * real HTTP and checks what each reports, keeps in memory, logs and saves. A test serves documents
 * from the loopback server or points the URLs at a dead port, optionally loads packaged copies,
 * then calls Run, which steps frames until a callback arrives. Order matters: the version record
 * decides whether the configuration and catalogue are out of date, and the configuration supplies
 * the catalogue's address. Several tests therefore edit the version record by hand to force or
 * avoid a download.
 */
#include "data/game/GameManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "LoopbackHttpServer.h"
#include "backends/desktop/net/CurlWebRequests.h"
#include "data/DataJson.h"
#include "data/game/GameManagerSettings.h"
#include "data/game/GameManagerTestSupport.h"
#include "data/player/LivesManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "gameplay/RecordingServices.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/ports/SkinSelection.h"

namespace vandor::keyfall {
namespace {

using namespace std::chrono_literals;
using backends::desktop::CurlWebRequests;
using engine::LogCapture;
using engine::LogLevel;
using tests::LoopbackHttpServer;

// Two songs whose type column, the last one, is 0 and 1. There is no version in the text, so the
// store version the tests compare comes from the version record.
constexpr const char* kCatalogue =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n"
    "1,One,A,http://s/1.mid,1,one,0,0,120,240,1.0,x,0\n"
    "2,Two,B,http://s/2.mid,1,two,0,0,120,240,1.0,x,1\n";

// What a refresh reported.
struct Outcome {
    // A count rather than a flag, so a callback that fires twice shows up as 2.
    int completed = 0;
    // Stays empty for a versions refresh, whose completion callback carries no bool.
    std::optional<bool> changed;
    std::optional<std::string> error;
    bool Settled() const { return completed > 0 || error.has_value(); }
};

// A base class rather than members of the fixture: bases are built in order, so web already exists
// when its address goes to GameManagerFixture, and it is destroyed after that base.
struct ServerAndWeb {
    LoopbackHttpServer server;
    CurlWebRequests web;
};

// The refreshes against a server of our own on 127.0.0.1, frame by frame as the game runs.
class GameManagerRefreshTest : public ::testing::Test,
                               protected ServerAndWeb,
                               protected GameManagerFixture {
  protected:
    // Both addresses are set here because the server's port is known only at run time. The
    // catalogue's address is not among them; it comes from the configuration's storeDataURL.
    GameManagerRefreshTest() : GameManagerFixture(&web) {
        Host().Device().networkReachable = true;
        auto& settings = Host().Context().Get<GameManagerSettings>();
        settings.gameVersionURL = server.Url("/version.json");
        settings.configURL = server.Url("/config.json");
    }

    void Serve(const std::string& path, const std::string& body, int status = 200) {
        // Body and status are captured by value because the handler runs later on a server thread,
        // after the caller's strings may be gone. The reason phrase stays "OK" whatever the
        // status.
        server.Route(path, [body, status](LoopbackHttpServer::Connection& connection) {
            connection.Send(LoopbackHttpServer::Response(status, "OK", body));
        });
    }
    // Addresses where nothing listens any more.
    void TakeTheServerDown() {
        // Holds the scheme, host and port without a path. The temporary server closes its listener
        // at the end of the block, so the port was real but now refuses connections. The fixture's
        // own server keeps running.
        std::string port;
        {
            LoopbackHttpServer gone;
            port = gone.Url("");
        }
        auto& settings = Host().Context().Get<GameManagerSettings>();
        settings.gameVersionURL = port + "/version.json";
        settings.configURL = port + "/config.json";
        // The catalogue's address lives in the loaded configuration, which may not exist yet.
        // Loading a configuration replaces that address, so tests call this helper again after
        // each load.
        if (Manager().GameConfigs()) {
            Manager().GameConfigs()->storeDataURL = port + "/store.csv";
        }
    }

    enum class Refresh { Versions, Config, Store };
    Outcome Run(Refresh which) {
        // Shared with the callbacks, which may still be held by the manager if the wait below runs
        // out. A plain local would then be written after Run had returned.
        auto outcome = std::make_shared<Outcome>();
        auto onError = [outcome](const std::string& error) { outcome->error = error; };
        auto onChanged = [outcome](bool changed) {
            ++outcome->completed;
            outcome->changed = changed;
        };
        switch (which) {
            case Refresh::Versions:
                Manager().RefreshGameVersionsData([outcome] { ++outcome->completed; }, onError);
                break;
            case Refresh::Config:
                Manager().RefreshGameConfigData(onChanged, onError);
                break;
            case Refresh::Store:
                Manager().RefreshStoreData(onChanged, onError);
                break;
        }
        // Sleeping gives the transfer time and stepping lets the game side deliver its result.
        // After 20 seconds the loop gives up, and the outcome comes back with completed 0 and no
        // error, which fails the caller's expectation instead of hanging.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!outcome->Settled() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(10ms);
            Host().Step();
        }
        // Nothing more arrives later.
        Host().StepFrames(3);
        // Copied after the three extra frames, so a late second callback is part of what the test
        // sees.
        return *outcome;
    }

    // Versions go first because the catalogue carries no number of its own: with "store":3 in the
    // version record, the loaded catalogue is expected to report version 3.
    void LoadPackagedCopies(const std::string& versions, const std::string& config) {
        Packaged().Put("version.json", versions);
        Packaged().Put("config.json", config);
        Packaged().Put("store.csv", kCatalogue);
        Manager().LoadLocalGameVersions();
        Manager().LoadGameConfigDataFromLocal();
        Manager().LoadStoreDataFromLocal();
    }
};

TEST_F(GameManagerRefreshTest, ANewVersionBringsTheNewConfigurationAndCatalogue) {
    ASSERT_TRUE(server.Listening());
    // Local copies start at version 1, so the server's 2 and 5 below make both of them out of
    // date.
    LoadPackagedCopies(R"({"config":1,"store":1})", R"({"configVersion":1,"storeDataURL":")" +
                                                        server.Url("/store.csv") + R"("})");
    Serve("/version.json", R"({"config":2,"store":5,"events":7})");
    // The configVersion of 0 is deliberate: the expected result is 2, the number from the version
    // record, not the one in the document.
    Serve("/config.json", R"({"configVersion":0,"videoAdsReward":9,"storeDataURL":")" +
                              server.Url("/store.csv") + R"("})");
    Serve("/store.csv", std::string(kCatalogue) +
                            "3,Three,C,http://s/3.mid,1,three,0,0,120,240,"
                            "1.0,x,2\n");

    LogCapture log;
    const Outcome versions = Run(Refresh::Versions);
    EXPECT_EQ(versions.completed, 1) << versions.error.value_or("");
    // The fields run config, store, achievement, leveltable, events, localization. The three the
    // server left out read as 0.
    EXPECT_EQ(Manager().VersionsData(), (GameVersionModel{2, 5, 0, 0, 7, 0}));
    EXPECT_TRUE(log.Contains("Successfully download game versions from the internet"));
    // The saved file spells out all six fields, so it is the record written back and not the
    // server's text.
    EXPECT_EQ(ReadWholeFile(InData("version")),
              R"({"config":2,"store":5,"achievement":0,"leveltable":0,"events":7,)"
              R"("localization":0})");

    const Outcome config = Run(Refresh::Config);
    EXPECT_EQ(config.changed, true) << config.error.value_or("");
    EXPECT_EQ(Manager().GameConfigs()->videoAdsReward, 9);
    EXPECT_EQ(Manager().GameConfigs()->configVersion, 2);
    EXPECT_TRUE(log.Contains("New game config data loaded, version: 2"));
    const auto savedConfig = ReadWholeFile(InData("config"));
    ASSERT_TRUE(savedConfig);
    // Reading the file back must give the configuration in memory, including the version that was
    // put in after parsing.
    EXPECT_EQ(ReadRecord<GameConfigModel>(*savedConfig), Manager().GameConfigs());

    const Outcome store = Run(Refresh::Store);
    EXPECT_EQ(store.changed, true) << store.error.value_or("");
    EXPECT_EQ(Manager().StoreData()->version, 5);
    EXPECT_EQ(Manager().StoreData()->allSongs.size(), 3u);
    EXPECT_EQ(Manager().StoreData()->listNewSongs.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "New game store data loaded, version: 5"));
    const auto savedStore = ReadWholeFile(InData("store"));
    ASSERT_TRUE(savedStore);
    EXPECT_EQ(ReadRecord<StoreDataModel>(*savedStore)->allSongs.size(), 3u);

    // Up to date now: neither is asked for again.
    EXPECT_EQ(Run(Refresh::Config).changed, false);
    EXPECT_EQ(Run(Refresh::Store).changed, false);
    // Still one request each after two refreshes: with 2 against 2 and 5 against 5 the manager
    // answers false without downloading.
    EXPECT_EQ(server.Hits("/config.json"), 1);
    EXPECT_EQ(server.Hits("/store.csv"), 1);
    EXPECT_TRUE(log.Contains("No changed in game config version, skipping updates..."));
    EXPECT_TRUE(log.Contains("No changes to store data, skipping updates..."));
}

TEST_F(GameManagerRefreshTest, WithoutANetworkTheLocalCopiesServeAndWithoutThemEachFails) {
    Host().Device().networkReachable = false;
    Manager().LoadLocalGameVersions();  // nothing packaged: a new record
    EXPECT_EQ(Run(Refresh::Versions).completed, 1);
    // With the record gone there is nothing to fall back on, so the same offline refresh now
    // reports an error.
    Manager().VersionsData().reset();
    EXPECT_EQ(Run(Refresh::Versions).error, "Fail to initial game version file");

    // Run before any configuration is loaded, to reach the null check. The same call below, after
    // loading one, gets further and fails on the missing catalogue instead.
    EXPECT_EQ(Run(Refresh::Store).error, "Config is null");
    EXPECT_EQ(Run(Refresh::Config).error, "Fail to load configuration file");
    Manager().LoadGameConfigDataFromLocal();  // configVersion 0: still no usable copy
    EXPECT_EQ(Run(Refresh::Config).error, "Fail to load configuration file");
    EXPECT_EQ(Run(Refresh::Store).error, "Fail to load store data file");

    LogCapture log;
    LoadPackagedCopies(R"({"config":2,"store":3})", R"({"configVersion":1})");
    EXPECT_EQ(Run(Refresh::Config).changed, false);
    // Makes the loaded catalogue's 3 differ from the record, so the refresh wants a download and
    // has to take the offline path rather than the "No changes" one.
    Manager().VersionsData()->store = 4;
    EXPECT_EQ(Run(Refresh::Store).changed, false);
    EXPECT_TRUE(log.Contains("Can not connect to the Internet, using local game config"));
    EXPECT_TRUE(log.Contains(LogLevel::Info,
                             "Can not connect to the Internet, using local game store data"));
    EXPECT_EQ(Run(Refresh::Versions).completed, 1);
    EXPECT_TRUE(log.Contains("Can not connect to the Internet, using local game version data"));
    // No request reached the server, so the offline answers came from the reachability flag and
    // not from a failed transfer.
    EXPECT_EQ(server.Hits("/version.json") + server.Hits("/config.json"), 0);
}

TEST_F(GameManagerRefreshTest, AServerThatIsDownFailsOnlyWithoutALocalCopy) {
    TakeTheServerDown();
    const Outcome versions = Run(Refresh::Versions);
    ASSERT_TRUE(versions.error);
    // rfind with position 0 is a prefix test. The rest is the transfer's own message, whose
    // wording is not fixed; the size check below only requires that there is some.
    EXPECT_EQ(versions.error->rfind("Error trying to download game versions data \n ", 0), 0u)
        << *versions.error;
    EXPECT_GT(versions.error->size(),
              std::string("Error trying to download game versions data \n ").size());

    // Gives the store refresh a configuration to read, so that it fails on the download and not on
    // "Config is null".
    Manager().LoadGameConfigDataFromLocal();
    TakeTheServerDown();
    const Outcome config = Run(Refresh::Config);
    ASSERT_TRUE(config.error);
    EXPECT_EQ(config.error->rfind("Error trying to download config data \n ", 0), 0u);
    const Outcome store = Run(Refresh::Store);
    ASSERT_TRUE(store.error);
    EXPECT_EQ(store.error->rfind("Error trying to download store data \n ", 0), 0u);

    LogCapture log;
    LoadPackagedCopies(R"({"config":2,"store":3})", R"({"configVersion":1})");
    // Needed again: the packaged configuration just loaded has replaced the catalogue address set
    // earlier.
    TakeTheServerDown();
    EXPECT_EQ(Run(Refresh::Versions).completed, 1);
    EXPECT_EQ(Run(Refresh::Config).changed, false);
    Manager().VersionsData()->store = 4;  // the catalogue's 3 is out of date
    EXPECT_EQ(Run(Refresh::Store).changed, false);
    EXPECT_TRUE(
        log.Contains("Failed to download game versions data from the Internet, using local one"));
    EXPECT_TRUE(
        log.Contains("Failed to download game data from the Internet, using local game config"));
    EXPECT_TRUE(log.Contains(
        LogLevel::Info,
        "Failed to download game data from the Internet, using local game store data"));
    // A failed download leaves the old number in place. Taking over the record's 2 here would make
    // the next refresh skip the update.
    EXPECT_EQ(Manager().GameConfigs()->configVersion, 1);
    EXPECT_EQ(Manager().StoreData()->allSongs.size(), 2u);
}

TEST_F(GameManagerRefreshTest, AnUnparsableDocumentFailsOnlyWithoutALocalCopy) {
    // All three arrive with status 200, so the transfer succeeds and only reading them fails. The
    // configuration is valid JSON but an array, not an object.
    Serve("/version.json", "<html>maintenance</html>");
    Serve("/config.json", "[1,2,3]");
    Serve("/store.csv", "just,some,words\n1,2,3\n");

    LogCapture log;
    // Compared whole, unlike the download errors: nothing follows the line break here.
    EXPECT_EQ(Run(Refresh::Versions).error, "Error trying to parse game version data \n ");
    EXPECT_TRUE(log.Contains("Could not de-serialize game version data downloaded from server"));
    Manager().LoadGameConfigDataFromLocal();
    Manager().GameConfigs()->storeDataURL = server.Url("/store.csv");
    // Numbers that differ from the loaded configuration's 0 force a download; no catalogue is
    // loaded at this point.
    Manager().VersionsData() = GameVersionModel{4, 4, 0, 0, 0, 0};
    EXPECT_EQ(Run(Refresh::Config).error, "Error trying to parse config data \n ");
    EXPECT_EQ(Run(Refresh::Store).error, "Error trying to parse store data");
    EXPECT_TRUE(log.Contains("Could not de-serialize game data downloaded from server"));
    // A document that cannot be read must not be saved, or it would be picked up later as a local
    // copy.
    EXPECT_FALSE(ReadWholeFile(InData("config")));
    EXPECT_FALSE(ReadWholeFile(InData("store")));

    LoadPackagedCopies(R"({"config":2,"store":3})", R"({"configVersion":1,"storeDataURL":")" +
                                                        server.Url("/store.csv") + R"("})");
    EXPECT_EQ(Run(Refresh::Versions).completed, 1);
    // The unreadable answer left the packaged record untouched: 2 and 3, with the other fields 0.
    EXPECT_EQ(Manager().VersionsData(), (GameVersionModel{2, 3, 0, 0, 0, 0}));
    // A new version number, and the server's documents still do not read.
    Manager().VersionsData() = GameVersionModel{5, 5, 0, 0, 0, 0};
    EXPECT_EQ(Run(Refresh::Config).changed, false);
    EXPECT_EQ(Run(Refresh::Store).changed, false);
    EXPECT_TRUE(log.Contains(
        "Failed to download game version data from the Internet, using local game version"));
    EXPECT_TRUE(log.Contains(
        LogLevel::Info, "Failed to download game data from the Internet, using local store data"));
    EXPECT_EQ(Manager().GameConfigs()->configVersion, 1);
    EXPECT_EQ(Manager().StoreData()->allSongs.size(), 2u);
    // Still 3 although the record says 5, so the catalogue continues to count as out of date.
    EXPECT_EQ(Manager().StoreData()->version, 3);
}

// The run holds the manager's configuration itself, not a copy taken when it began.
TEST_F(GameManagerRefreshTest, ARefreshedConfigurationAndTheLivesManagersWriteReachARun) {
    // Zero continues makes CanContinue false at first, and zero seconds per life is the value the
    // lives manager has to replace.
    LoadPackagedCopies(R"({"config":1,"store":1})",
                       R"({"configVersion":1,"maxContinuePerGame":0,"secondsPerLife":0})");
    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    FixedHighScores highScores;
    FixedSkinSelection skins;
    // Built once, before any change. Everything below is read through this same run, so a new
    // value can only arrive through the shared configuration.
    KeyfallGamePlay run(Host().Context(),
                        {achievements, analytics, highScores, skins, Manager().Configuration()}, 1);
    run.SetGameState(GameState::Playing);
    EXPECT_FALSE(run.CanContinue());

    // A setting that cannot work is corrected by the lives manager, in the live copy.
    ProfileHelper& profile = Host().Context().Get<ProfileHelper>();
    Manager().ConnectProfile(profile);
    profile.Initialize();
    profile.InitializeUserData();
    Host().Context().Get<LivesManager>().SetupCountdown();
    EXPECT_EQ(run.Services().Config().secondsPerLife, LivesManager::kFallbackSecondsPerLife);

    // Only the configuration number rises, from 1 to 2; the store stays at 1.
    Serve("/version.json", R"({"config":2,"store":1})");
    Serve("/config.json", R"({"maxContinuePerGame":2,"secondsPerLife":900})");
    ASSERT_EQ(Run(Refresh::Versions).completed, 1);
    const Outcome config = Run(Refresh::Config);
    ASSERT_EQ(config.changed, true) << config.error.value_or("");
    // The limit went from 0 to 2 without rebuilding the run. The 900 seconds likewise replace the
    // fallback written earlier.
    EXPECT_TRUE(run.CanContinue());
    EXPECT_EQ(run.Services().Config().secondsPerLife, 900);
}

}  // namespace
}  // namespace vandor::keyfall
