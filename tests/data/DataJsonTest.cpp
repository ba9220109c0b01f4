/*
 * Checks how configuration, version, game and session records turn into JSON text and back. Most
 * tests read a literal document with ReadRecord or write a record with WriteRecord, then compare
 * fields or exact text, so key names and key order are part of what is fixed here. Reading starts
 * from a record's initial values and replaces what the document supplies in a usable type. A root
 * that is not an object gives no record at all, while a bad field inside an object leaves the rest
 * readable. The tests share no state and can run in any order.
 */
#include "data/DataJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandor::keyfall {
namespace {

TEST(GameConfigModel, NewRecordHasTheInitialValues) {
    const GameConfigModel config;
    EXPECT_EQ(config.TIME_DISCONNECT_ALLOW, 3600);
    EXPECT_EQ(config.sessionTime, 30);
    EXPECT_EQ(config.rubyForOnline, 2);
    EXPECT_EQ(config.pecentRewardOnline, 1.0f);
    EXPECT_TRUE(config.flagOnline);
    EXPECT_EQ(config.TIME_SYNC_LIMIT, 0.1f);
    EXPECT_TRUE(config.onlineChallenge);

    // Everything else is 0, empty or false.
    GameConfigModel rest = config;
    // Clearing the fields with non-zero initial values on a copy lets one loop check all the
    // others. A new field with a non-zero initial value must be cleared here too, or the loop
    // reports it by key.
    rest.TIME_DISCONNECT_ALLOW = 0;
    rest.sessionTime = 0;
    rest.rubyForOnline = 0;
    rest.pecentRewardOnline = 0.0f;
    rest.flagOnline = false;
    rest.TIME_SYNC_LIMIT = 0.0f;
    rest.onlineChallenge = false;
    const RecordJson json = ToJson(rest);
    // The count ties the record to its JSON form: adding or removing a written field changes it,
    // so this number has to move along with the record.
    EXPECT_EQ(json.size(), 52u) << "one key per field";
    for (const auto& [key, value] : json.items()) {
        // Reading numbers as float covers integer and fractional fields with one test. A null or a
        // nested object counts as not blank and fails.
        const bool blank = (value.is_number() && value.get<float>() == 0.0f) ||
                           (value.is_string() && value.get<std::string>().empty()) ||
                           (value.is_array() && value.empty()) ||
                           (value.is_boolean() && !value.get<bool>());
        EXPECT_TRUE(blank) << key << " = " << value.dump();
    }
}

TEST(GameConfigModel, DocumentValuesReplaceInitialOnesAndUnknownKeysAreIgnored) {
    const auto config = ReadRecord<GameConfigModel>(
        R"({"configVersion":12,"sessionTime":45,"someFutureKey":{"a":[1,2,3]},)"
        R"("maxContinuePerGame":3,"diamondChance":0.25,"defaultSpeedTable":[1,1.1,1.25],)"
        R"("priorityMopub":[true,false],"tipsKey":["tip_1","tip_2"],"TIME_DISCONNECT_ALLOW":9000000000})");
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->configVersion, 12);
    EXPECT_EQ(config->sessionTime, 45);
    EXPECT_EQ(config->maxContinuePerGame, 3);
    EXPECT_EQ(config->diamondChance, 0.25f);
    EXPECT_EQ(config->defaultSpeedTable, (std::vector<float>{1.0f, 1.1f, 1.25f}));
    EXPECT_EQ(config->priorityMopub, (std::vector<bool>{true, false}));
    EXPECT_EQ(config->tipsKey, (std::vector<std::string>{"tip_1", "tip_2"}));
    // 9000000000 is above 4294967295, the largest unsigned 32-bit value, so a narrower field could
    // not hold it.
    EXPECT_EQ(config->TIME_DISCONNECT_ALLOW, 9000000000LL) << "a 64-bit field";
    // Keys the document lacks keep their initial values.
    EXPECT_EQ(config->rubyForOnline, 2);
    EXPECT_TRUE(config->flagOnline);
    EXPECT_EQ(config->TIME_SYNC_LIMIT, 0.1f);
}

TEST(GameConfigModel, WrongTypesKeepTheInitialValue) {
    const auto config = ReadRecord<GameConfigModel>(
        R"({"sessionTime":"45","flagOnline":0,"pecentRewardOnline":null,"rubyForOnline":2.5,)"
        R"("tipsKey":"tip","dailyrewardLives":[1,"two",3]})");
    ASSERT_TRUE(config.has_value());
    // The string "45" is not converted to a number, and below, the number 0 is not taken as false.
    EXPECT_EQ(config->sessionTime, 30);
    EXPECT_TRUE(config->flagOnline);
    EXPECT_EQ(config->pecentRewardOnline, 1.0f);
    EXPECT_EQ(config->rubyForOnline, 2);
    EXPECT_TRUE(config->tipsKey.empty());
    // Array items behave differently from single fields: "two" becomes 0 instead of being dropped,
    // so 3 stays at index 2.
    EXPECT_EQ(config->dailyrewardLives, (std::vector<int>{1, 0, 3}))
        << "an unreadable item reads as 0";
}

TEST(GameConfigModel, RoundTripKeepsEveryFieldInDeclarationOrder) {
    GameConfigModel config;
    config.configVersion = 4;
    config.ONLINE_URL_SERVER = "https://example.invalid";
    config.mopub_ids = {"a", "b"};
    config.indexNativeAds = {3, 9};
    config.showFullscreenAds = {false, true};
    config.defaultSpeedTable = {1.0f, 1.3f};
    config.TIME_SYNC_LIMIT = 0.3f;
    config.enableNativeAdsHomeScreen = true;
    config.firstDiamon = 50;
    const std::string text = WriteRecord(config);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this prefix.
    EXPECT_EQ(
        text.rfind(R"({"configVersion":4,"TIME_DISCONNECT_ALLOW":3600,"ONLINE_URL_SERVER":)", 0),
        0u)
        << text.substr(0, 80);
    // The closing brace in the searched text pins firstDiamon as the last key written.
    EXPECT_NE(text.find(R"("enableNativeAdsHomeScreen":true,"firstDiamon":50})"),
              std::string::npos);
    const auto read = ReadRecord<GameConfigModel>(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, config);
}

TEST(GameVersionAndGameData, RoundTripAndDefaults) {
    EXPECT_EQ(
        WriteRecord(GameVersionModel{}),
        R"({"config":0,"store":0,"achievement":0,"leveltable":0,"events":0,"localization":0})");
    const GameVersionModel versions{3, 5, 1, 0, 2, 7};
    EXPECT_EQ(ReadRecord<GameVersionModel>(WriteRecord(versions)), versions);
    EXPECT_EQ(ReadRecord<GameVersionModel>(R"({"store":9})")->store, 9);

    const GameDataModel gameData{4, "ode"};
    EXPECT_EQ(WriteRecord(gameData), R"({"numStart":4,"lastPlaySongID":"ode"})");
    EXPECT_EQ(ReadRecord<GameDataModel>(WriteRecord(gameData)), gameData);
    EXPECT_FALSE(ReadRecord<GameDataModel>("[]").has_value()) << "not an object";
}

TEST(SessionDataModel, NewRecordAndItsJsonForm) {
    const SessionDataModel fresh;
    EXPECT_EQ(fresh.currentLevel, nullptr);
    EXPECT_FALSE(fresh.needAttentionAchievement);
    EXPECT_FALSE(fresh.needAttentionSongList);
    EXPECT_EQ(fresh.skinId, 0);
    // Absent levels are written as null and their keys are kept.
    EXPECT_EQ(WriteRecord(fresh),
              R"({"currentLevel":null,"lastLevel":null,"currentLevelOnline":null,)"
              R"("needAttentionAchievement":false,"needAttentionSongList":false,)"
              R"("songFromClickRewardVideoAd":false,"songFromDailyMission":false,"skinId":0})");

    SessionDataModel session;
    session.currentLevel = std::make_shared<LevelDataModel>();
    session.currentLevel->songData = std::make_shared<SongDataModel>();
    session.currentLevel->songData->storeID = "ode";
    session.currentLevel->noteData = {{0.5f, 64, 0.25f, 240, 480, 0.75f}};
    session.skinId = 2;
    session.songFromDailyMission = true;
    const auto read = ReadRecord<SessionDataModel>(WriteRecord(session));
    ASSERT_TRUE(read.has_value());
    // Reading builds new level objects, so the checks below compare what the pointers lead to, not
    // the pointers themselves.
    ASSERT_TRUE(read->currentLevel);
    EXPECT_EQ(read->currentLevel->songData->storeID, "ode");
    EXPECT_EQ(read->currentLevel->noteData, session.currentLevel->noteData);
    EXPECT_EQ(read->lastLevel, nullptr);
    EXPECT_EQ(read->skinId, 2);
    EXPECT_TRUE(read->songFromDailyMission);
}

// A session's levels are read as levels anywhere else are: one given ends with a song.
TEST(SessionDataModel, LevelsInsideReadAsLevels) {
    // The notes count is compared only when current is true, since otherwise there is no level to
    // look into.
    struct Case {
        const char* text;
        bool current;
        std::size_t notes;
    };
    // An empty object still makes a level, and a songData of 7 still leaves it with a song. A
    // currentLevel of 7 makes none. In the last case the key appears twice and the later null
    // wins, discarding the level with one note read before it.
    const Case cases[] = {
        {R"({"currentLevel":{}})", true, 0},
        {R"({"currentLevel":{"noteData":[{"nodeID":3}],"songData":7}})", true, 1},
        {R"({"currentLevel":7})", false, 0},
        {R"({"currentLevel":{"noteData":[{}]},"currentLevel":null})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = ReadRecord<SessionDataModel>(c.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->lastLevel, nullptr);
        // This has to stop the test on a mismatch, because the block below dereferences
        // currentLevel.
        ASSERT_EQ(read->currentLevel != nullptr, c.current);
        if (c.current) {
            EXPECT_NE(read->currentLevel->songData, nullptr);
            EXPECT_EQ(read->currentLevel->noteData.size(), c.notes);
        }
        // The same text also goes through a parsed JSON tree and FromJson, and both routes must
        // agree, duplicate keys included. Comparing written text compares the contents of the
        // levels, although each route allocates its own.
        SessionDataModel throughObjects;
        FromJson(*ParseJson(c.text), throughObjects);
        EXPECT_EQ(WriteRecord(throughObjects), WriteRecord(*read));
    }
}

}  // namespace
}  // namespace vandor::keyfall
