/*
 * Checks the manager's local records, packaged fallbacks, fonts, achievement texts and downloads
 * on a headless host. Packaged() holds the resources shipped with the game, InData names files in
 * the writable folder, and Profile() stands for the player and records what it is given. Loads and
 * saves take effect at once, but a message announced on the bus arrives only when the host steps,
 * so those tests step frames before they look at the result. Later steps in a test often build on
 * the files or values left by earlier ones.
 */
#include "data/game/GameManager.h"

#include <gtest/gtest.h>

#include "CaseName.h"

#include <memory>
#include <string>
#include <vector>

#include "data/game/GameManagerSettings.h"
#include "data/game/GameManagerTestSupport.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Makes the fixture's helpers reachable from the test bodies, with a new fixture for each test.
class GameManagerTest : public ::testing::Test, protected GameManagerFixture {};

// Loading counts the start: with no file the count is 1, and loading the saved 1 again gives 2.
// The comparison of the whole text also fixes the order of the keys.
TEST_F(GameManagerTest, TheFirstStartCountsOneAndStoresTheCountBeforeTheLastSong) {
    LogCapture log;
    Manager().LoadLocalGameData();
    Manager().SaveGameData();

    EXPECT_TRUE(log.Contains(LogLevel::Info, "No local game data found, creating new one..."));
    EXPECT_EQ(Manager().GameData().numStart, 1);
    EXPECT_EQ(ReadWholeFile(InData("gf0gf9h8")), R"({"numStart":1,"lastPlaySongID":""})");

    Manager().GameData().lastPlaySongID = "song.a";
    Manager().SaveGameData();
    Manager().LoadLocalGameData();
    EXPECT_EQ(Manager().GameData().numStart, 2);
    EXPECT_EQ(Manager().GameData().lastPlaySongID, "song.a");
}

// The cut record held 4, but nothing of it is used: the count is 1 and not 5. The player's file
// holds "42", which is no record, so any rewrite of it would show.
TEST_F(GameManagerTest, ACorruptGameStateStartsANewRecordAndLeavesThePlayerFileAlone) {
    WriteWholeFile(InData("gf0gf9h8"), R"({"numStart":4,"lastPl)");
    WriteWholeFile(InData("lkh4569"), "42");

    Manager().LoadLocalGameData();
    Manager().SaveGameData();

    EXPECT_EQ(Manager().GameData().numStart, 1);
    EXPECT_EQ(ReadWholeFile(InData("gf0gf9h8")), R"({"numStart":1,"lastPlaySongID":""})");
    EXPECT_EQ(ReadWholeFile(InData("lkh4569")), "42");
}

// Only the paths are compared, no file has to exist. These names are where earlier starts left
// their data; under another name that data would not be found.
TEST_F(GameManagerTest, TheNineFilesLieInTheWritableFolder) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {Manager().StoreDataWritePath(), "store"},
        {Manager().GameConfigWritePath(), "config"},
        {Manager().GameVersionWritePath(), "version"},
        {Manager().GameStateWritePath(), "gf0gf9h8"},
        {Manager().UserDataWritePath(), "lkh4569"},
        {Manager().AchievementPropertyWritePath(), "kjh34jh5"},
        {Manager().AchievementWritePath(), "544jk6kh7"},
        {Manager().AchievementPropertyDumpWritePath(), "654gfh324dg"},
        {Manager().AchievementDumpWritePath(), "k5h46kj56"},
    };
    for (const auto& [path, name] : files) {
        EXPECT_EQ(path, InData(name));
    }
}

// Packaged copies -------------------------------------------------------------------------

TEST_F(GameManagerTest, PackagedVersionsAndConfigurationAreRead) {
    // Keys the model does not know are skipped, and fields the text leaves out keep their
    // defaults: three versions stay 0 and sessionTime stays 30.
    Packaged().Put("version.json", R"({"config":3,"store":9,"localization":2})");
    Packaged().Put("config.json", R"({"configVersion":3,"videoAdsReward":5,"unknown":[1]})");

    Manager().LoadLocalGameVersions();
    Manager().LoadGameConfigDataFromLocal();

    ASSERT_TRUE(Manager().VersionsData());
    EXPECT_EQ(*Manager().VersionsData(), (GameVersionModel{3, 9, 0, 0, 0, 2}));
    ASSERT_TRUE(Manager().GameConfigs());
    EXPECT_EQ(Manager().GameConfigs()->videoAdsReward, 5);
    EXPECT_EQ(Manager().GameConfigs()->sessionTime, 30);
}

// The same text serves as both version.json and config.json.
struct MissingOrBrokenCase {
    std::string name;
    std::optional<std::string> packaged;  // nothing: no resource at all
};

class PackagedFallback : public GameManagerTest,
                         public ::testing::WithParamInterface<MissingOrBrokenCase> {};

TEST_P(PackagedFallback, VersionsAndConfigurationFallBackToNewRecords) {
    if (GetParam().packaged) {
        Packaged().Put("version.json", *GetParam().packaged);
        Packaged().Put("config.json", *GetParam().packaged);
    }
    Manager().LoadLocalGameVersions();
    Manager().LoadGameConfigDataFromLocal();

    // An optional equals a plain record only when it holds one, so this also proves that a record
    // was made.
    EXPECT_EQ(Manager().VersionsData(), GameVersionModel{});
    EXPECT_EQ(Manager().GameConfigs(), GameConfigModel{});
}

// No resource, JSON that breaks off, and valid JSON that is an array instead of an object.
INSTANTIATE_TEST_SUITE_P(Cases, PackagedFallback,
                         ::testing::Values(MissingOrBrokenCase{"Missing", std::nullopt},
                                           MissingOrBrokenCase{"NotJson", "{\"config\":"},
                                           MissingOrBrokenCase{"NotAnObject", "[1,2]"}),
                         tests::NamedCase{});

// Thirteen columns; a row in a test has to give its values in this order.
constexpr const char* kHeader =
    "ID,name,author,songURL,fileVersion,storeID,price,starsToUnlock,maxBPM,tickPerTile,"
    "speedModifier,speedPerStar,type\n";

// The version 9 comes from version.json, as the CSV has no column for it. The versions are
// therefore loaded before the catalogue.
TEST_F(GameManagerTest, ThePackagedCatalogueTakesTheStoreVersion) {
    Packaged().Put("version.json", R"({"store":9})");
    Packaged().Put("store.csv",
                   std::string(kHeader) + "1,Song,Me,http://s/a.mid,2,a,10,3,120,240,1.5,x,0\n");
    Manager().LoadLocalGameVersions();
    Manager().LoadStoreDataFromLocal();

    ASSERT_TRUE(Manager().StoreData());
    EXPECT_EQ(Manager().StoreData()->version, 9);
    ASSERT_EQ(Manager().StoreData()->listAllSongs.size(), 1u);
    EXPECT_EQ(Manager().StoreData()->listAllSongs[0]->storeID, "a");
}

// A missing resource and an unreadable one differ: the first gives an empty catalogue, the second
// keeps the one already there.
TEST_F(GameManagerTest, AnUnreadablePackagedCatalogueLeavesTheCatalogueAsItWas) {
    Manager().LoadStoreDataFromLocal();  // no resource: a new empty catalogue
    ASSERT_TRUE(Manager().StoreData());
    EXPECT_TRUE(Manager().StoreData()->allSongs.empty());

    // A mark on the present catalogue: if the failed load replaced it, the 4 would be gone.
    Manager().StoreData()->version = 4;
    Packaged().Put("store.csv", "ID,name\n1,Song\n");
    LogCapture log;
    Manager().LoadStoreDataFromLocal();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not de-serialize store data"));
    EXPECT_EQ(Manager().StoreData()->version, 4);
}

// The completion callback runs whether or not the table is found, so two refreshes count 2.
TEST_F(GameManagerTest, LocalizationBytesAreLoadedAndAMissingTableIsOnlyAWarning) {
    int completed = 0;
    LogCapture log;
    Manager().RefreshLocalizationData([&] { ++completed; }, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not load localization data"));
    EXPECT_TRUE(Manager().LocalizationData().empty());

    // The length is given because the zero byte would otherwise end the string after one
    // character.
    Packaged().Put("localization.bytes", std::string("\x01\x00\xff", 3));
    Manager().RefreshLocalizationData([&] { ++completed; }, nullptr);
    EXPECT_EQ(Manager().LocalizationData(), (std::vector<std::uint8_t>{0x01, 0x00, 0xff}));
    EXPECT_EQ(completed, 2);
}

// Last run --------------------------------------------------------------------------------

std::shared_ptr<LevelDataModel> LevelOf(const std::string& storeID, int id, int numNeedViewAd) {
    // Fills just the three song fields that end up in a PlayedSong entry.
    auto level = std::make_shared<LevelDataModel>();
    level->songData = std::make_shared<SongDataModel>();
    level->songData->storeID = storeID;
    level->songData->ID = id;
    level->songData->numNeedViewAd = numNeedViewAd;
    return level;
}

TEST_F(GameManagerTest, StoringTheSameLastRunTwiceAddsOnePlayedSong) {
    Manager().LoadLocalGameData();
    Manager().SessionData().currentLevel = LevelOf("song.b", 12, 2);

    Manager().StoreLastPlayLevel();
    Manager().StoreLastPlayLevel();

    EXPECT_EQ(Profile().played, (std::vector<PlayedSong>{{"song.b", 12, 2}}));
    // Compares shared pointers, so both must be the same level object and not equal copies.
    EXPECT_EQ(Manager().SessionData().lastLevel, Manager().SessionData().currentLevel);
    EXPECT_EQ(Manager().GameData().lastPlaySongID, "song.b");

    // The game state is saved once the bus delivers the announcement.
    EXPECT_FALSE(ReadWholeFile(InData("gf0gf9h8")));
    // Before the frames run there is no file. Stepping delivers the message, and the save then
    // writes the count from the load above together with the new song.
    Host().StepFrames(2);
    EXPECT_EQ(ReadWholeFile(InData("gf0gf9h8")), R"({"numStart":1,"lastPlaySongID":"song.b"})");
}

// Only the list entry is dropped; the last song is still remembered in the game data.
TEST_F(GameManagerTest, APlayedSongIsNotAddedWhenTheProfileHasNoList) {
    Profile().hasPlayedList = false;
    Manager().SessionData().currentLevel = LevelOf("song.c", 3, 0);
    Manager().StoreLastPlayLevel();
    EXPECT_TRUE(Profile().played.empty());
    EXPECT_EQ(Manager().GameData().lastPlaySongID, "song.c");
}

// Fonts -----------------------------------------------------------------------------------

class GameFontTest : public GameManagerTest {
  protected:
    // Japanese and Korean share one collection file and differ only in the face index, 0 and 1.
    // The subscription notes each announced switch, so a test can tell a repeated font from no
    // change.
    void SetUp() override {
        auto& settings = Host().Context().Get<GameManagerSettings>();
        settings.defaultFont = {"Fonts/latin.ttf", 0};
        settings.japaneseFont = {"Fonts/cjk.ttc", 0};
        settings.koreanFont = {"Fonts/cjk.ttc", 1};
        Manager().ReferenceFontAtlas().Changed().Subscribe(
            [this](const GameFont& font) { switched.push_back(font.file); });
    }
    std::vector<GameFontFile> switched;
};

// Three languages announce the same font three times, while Chinese adds no fourth entry and
// leaves the Russian choice in place.
TEST_F(GameFontTest, VietnameseEnglishAndRussianShareTheDefaultFontAndChineseChangesNothing) {
    Packaged().Put("Fonts/latin.ttf", "latin");

    Manager().SetupGameFont("Vietnamese");
    Manager().SetupGameFont("English");
    Manager().SetupGameFont("Russian");
    Manager().SetupGameFont("Chinese");

    const GameFontFile latin{"Fonts/latin.ttf", 0};
    EXPECT_EQ(switched, (std::vector<GameFontFile>{latin, latin, latin}));
    ASSERT_TRUE(Manager().ReferenceFontAtlas().Replacement());
    // The bytes are handed on as they are in the package, so a short word can serve as the font
    // file.
    EXPECT_EQ(*Manager().ReferenceFontAtlas().Replacement()->bytes,
              (std::vector<std::uint8_t>{'l', 'a', 't', 'i', 'n'}));
}

// Goes from no font files, where each request logs an error and announces nothing, to a collection
// that serves both languages.
TEST_F(GameFontTest, JapaneseAndKoreanTakeTheirFacesAndAMissingFontChangesNothing) {
    LogCapture log;
    Manager().SetupGameFont("Japanese");
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Can't load Japanese font from resource. No text will be shown"));
    Manager().SetupGameFont("English");
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Can't load default font from resource. No text will be shown"));
    EXPECT_TRUE(switched.empty());

    Packaged().Put("Fonts/cjk.ttc", "cjk");
    Manager().SetupGameFont("Japanese");
    Manager().SetupGameFont("Korean");
    EXPECT_EQ(switched, (std::vector<GameFontFile>{{"Fonts/cjk.ttc", 0}, {"Fonts/cjk.ttc", 1}}));

    // Kept once loaded: a later loss of the file does not matter.
    std::filesystem::remove(Packaged().Path() + "/Fonts/cjk.ttc");
    // Served from the bytes already loaded, and it still announces a switch, which makes three.
    Manager().SetupGameFont("Korean");
    EXPECT_EQ(switched.size(), 3u);
    EXPECT_FALSE(log.Contains("Can't load Korean font"));
}

// Achievement texts -----------------------------------------------------------------------

class RecordingAchievements : public AchievementPort {
  public:
    // Keeps each pair in call order, so a test sees both how often the texts were handed over and
    // which ones.
    void InitializeWithCSV(const std::string& properties,
                           const std::string& achievements) override {
        given.push_back({properties, achievements});
    }
    std::string DumpCurrentProperties() override { return propertyDump; }
    std::string DumpUnlockedAndClaimedAchievements() override { return achievementDump; }

    std::vector<std::pair<std::string, std::string>> given;
    // The dumps are whatever the test puts here, and empty until then.
    std::string propertyDump;
    std::string achievementDump;
};

// With no files yet, the first refresh takes the packaged texts, hands them over and writes them
// to the writable folder. From then on those files win over the package.
TEST_F(GameManagerTest, AchievementTextsComeFromThePackageOnceAndThenFromTheirFiles) {
    RecordingAchievements achievements;
    Manager().SetAchievements(achievements);
    Packaged().Put("achievementProperties.csv", "p1,p2");
    Packaged().Put("achievement.csv", "a1,a2");

    Manager().LoadLocalAchievementData();
    Manager().RefreshAchievementData(nullptr, nullptr);
    EXPECT_EQ(achievements.given,
              (std::vector<std::pair<std::string, std::string>>{{"p1,p2", "a1,a2"}}));
    EXPECT_EQ(ReadWholeFile(InData("kjh34jh5")), "p1,p2");
    EXPECT_EQ(ReadWholeFile(InData("544jk6kh7")), "a1,a2");

    achievements.propertyDump = "level=3";
    // Writes the dump to its file and also hands it to the profile.
    Manager().SaveAchievementValue();
    EXPECT_EQ(ReadWholeFile(InData("654gfh324dg")), "level=3");
    EXPECT_FALSE(ReadWholeFile(InData("k5h46kj56")));  // an empty dump writes nothing
    EXPECT_EQ(Profile().propertiesCSV, "level=3");

    // Reads the texts and the dump back from the files written above.
    Manager().LoadLocalAchievementData();
    EXPECT_EQ(Manager().RawPropertiesData(), "p1,p2");
    EXPECT_EQ(Manager().RawPropertyDump(), "level=3");
    // Another start: the texts now come from their files, not the package.
    Packaged().Put("achievementProperties.csv", "changed");
    Manager().RefreshAchievementData(nullptr, nullptr);
    // The second pair must repeat the first although the packaged properties now read "changed".
    ASSERT_EQ(achievements.given.size(), 2u);
    EXPECT_EQ(achievements.given[1], (std::pair<std::string, std::string>{"p1,p2", "a1,a2"}));
}

// The caller still gets its completion call, so a startup waiting for it is not held up by missing
// texts.
TEST_F(GameManagerTest, MissingPackagedAchievementTextsAreAWarning) {
    LogCapture log;
    int completed = 0;
    Manager().RefreshAchievementData([&] { ++completed; }, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can't read achievement data from resource =.="));
    EXPECT_EQ(completed, 1);
}

// With only the properties in the profile nothing is taken over, not even the half that is there.
// Once the unlocked list is set too, a second message brings both dumps across.
TEST_F(GameManagerTest, ASolvedConflictTakesTheProfilesDumpsOnlyWhenBothAreThere) {
    LogCapture log;
    Profile().propertiesCSV = "props";
    MessageBus::Annouce<MessageBusType::UserDataConflictSolved>();
    Host().StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Achievement data is null or empty when trying to solve user data "
                             "conflict. Skipping..."));
    EXPECT_EQ(Manager().RawPropertyDump(), "");

    Profile().unlockedCSV = "unlocked";
    MessageBus::Annouce<MessageBusType::UserDataConflictSolved>();
    Host().StepFrames(2);
    EXPECT_EQ(Manager().RawPropertyDump(), "props");
    EXPECT_EQ(Manager().RawAchievementDump(), "unlocked");
}

// Refreshes ---------------------------------------------------------------------------------

TEST_F(GameManagerTest, AStalledRefreshGivesUpAfterFifteenSecondsAndKeepsTheLocalCopy) {
    using backends::headless::ScriptedResponse;
    // The download stops moving at 0.5 s and the limit of 15 s runs from there, so giving up falls
    // at about 15.5 s. The upper bound leaves one second for the frames in between.
    auto& settings = Host().Context().Get<GameManagerSettings>();
    settings.gameVersionURL = "http://data.test/version.json";
    Host().ScriptedWeb().Script(settings.gameVersionURL, ScriptedResponse::Stall(0.3f, 0.5f));
    Host().Device().networkReachable = true;
    // No version file is packaged, so the local copy is a new record, and the failed download must
    // leave it so.
    Manager().LoadLocalGameVersions();

    LogCapture log;
    std::optional<float> completedAt;
    const float start = Host().Clock().RealtimeSinceStartup();
    Manager().RefreshGameVersionsData(
        [&] { completedAt = Host().Clock().RealtimeSinceStartup() - start; }, nullptr);
    // The limit of 30 s on the host's clock turns a refresh that never completes into a failed
    // assertion instead of an endless loop.
    while (!completedAt && Host().Clock().RealtimeSinceStartup() - start < 30.0f) {
        Host().Step();
    }
    ASSERT_TRUE(completedAt);
    // The stall begins at 0.5 s, when the progress last moved.
    EXPECT_GE(*completedAt, 15.5f);
    EXPECT_LT(*completedAt, 16.5f);
    EXPECT_TRUE(
        log.Contains("Failed to download game versions data from the Internet, using local one"));
    EXPECT_EQ(Manager().VersionsData(), GameVersionModel{});
}

// Both routes to a save are tried after the manager is gone: the bus message that game data
// changed, and the move to the background. The bus must hold no handler for the message, and no
// game state file may appear.
TEST(GameManagerLifetime, ADestroyedManagerHearsNothingMoreFromTheBusOrTheApplication) {
    backends::headless::HeadlessHost host;
    GameManager::Instance().Initialize();  // before anything made the bus
    MessageBus::Instance().Initialize();
    host.Context().Destroy<GameManager>();

    MessageBus::Annouce<MessageBusType::GameDataChanged>();
    host.StepFrames(2);
    host.SendToBackground();
    EXPECT_EQ(MessageBus::Instance().HandlerCount(MessageBusType::GameDataChanged), 0u);
    EXPECT_FALSE(ReadWholeFile(host.Files().PersistentDataPath() + "/gf0gf9h8"));
}

}  // namespace
}  // namespace vandor::keyfall
