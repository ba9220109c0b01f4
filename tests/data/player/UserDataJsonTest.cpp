/*
 * Writes a UserDataModel to JSON text with WriteRecord, reads it back with ReadRecord and compares
 * the two. The first two tests make the full round trip, while the last two feed hand-written text
 * to the reader: a bad value costs only its own field, but text that is not an object gives no
 * record.
 */
#include "data/player/UserDataJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vandor::keyfall {
namespace {

TEST(UserDataJson, UnixSecondsAreTheSameDoubleAfterASaveAndALoad) {
    // 0.1 + 0.2 differs from 0.3 only in its last bits, and nextafter gives the closest double
    // above a whole second, so rounding in the writer would show here.
    const double stamps[] = {1766512345.123456789,
                             0.1 + 0.2,
                             1.0e-300,
                             std::nextafter(1766512345.0, 2e9),
                             -42.75,
                             std::numeric_limits<double>::max()};
    for (const double stamp : stamps) {
        UserDataModel record;
        record.timeStartCountdown = stamp;
        const std::optional<UserDataModel> back = ReadRecord<UserDataModel>(WriteRecord(record));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->timeStartCountdown, stamp) << WriteRecord(record);
    }
}

TEST(UserDataJson, EveryStoredFieldSurvivesAndTheMissionsAreNotWritten) {
    UserDataModel record;
    record.life = -1;
    record.diamond = 2'000'000'000;
    // The quotes in the second name, like the line break in the CSV text below, have to be escaped
    // to come back unchanged.
    record.listHighscore = {{120, 3, 0, "song-a"}, {0, 9, 0, "song \"b\""}};
    record.listBoughtSongs = {"song-a", "söng-c"};
    record.isLoggedInFacebook = true;
    record.timeStartCountdown = 1766512345.5;
    record.timeToResumeAds = 9'000'000'000'000LL;
    record.achievementPropertiesValueCSV = "a,1\nb,2";
    record.achievementUnlockedAndClaimedCSV = "x";
    record.lastsyncDevice = "device-1";
    record.dataVersion = 12;
    record.userPlayedSongs = {{"song-a", 4, 2}};
    record.userFavoriteSongs = {4, 7};
    record.selectedSkinGame = 2;
    record.unlockedSkinGames = {0, 2};
    record.dailyMissionData = std::make_shared<DailyMissionData>();
    record.dailyMissionData->totalArchivedStars = 5;

    const std::string text = WriteRecord(record);
    EXPECT_EQ(text.find("dailyMission"), std::string::npos);
    std::optional<UserDataModel> back = ReadRecord<UserDataModel>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->dailyMissionData, nullptr);
    // The missions are not stored, so they are put back before the second write. Equal text then
    // covers the fields that have no comparison of their own below.
    back->dailyMissionData = record.dailyMissionData;
    EXPECT_EQ(WriteRecord(*back), text);
    EXPECT_EQ(back->listHighscore, record.listHighscore);
    EXPECT_EQ(back->userPlayedSongs, record.userPlayedSongs);
    EXPECT_EQ(back->timeToResumeAds, record.timeToResumeAds);
    EXPECT_EQ(back->listBoughtSongs, record.listBoughtSongs);
}

TEST(UserDataJson, MissingWrongAndUnknownKeysKeepTheNewRecordsValues) {
    // A string for life, a number too large for an integer and an object where a list belongs
    // leave those fields at their defaults, while diamond among them is still read.
    const std::optional<UserDataModel> back = ReadRecord<UserDataModel>(
        R"({"life":"three","diamond":7,"dataVersion":1e20,"unlockedSkinGames":{},"extra":[1]})");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->life, 0);
    EXPECT_EQ(back->diamond, 7);
    EXPECT_EQ(back->dataVersion, 0);
    EXPECT_TRUE(back->unlockedSkinGames.empty());
}

TEST(UserDataJson, TextThatIsNotAnObjectIsNoRecord) {
    // The last text, null, is valid JSON, so parsing alone is not enough: the top level has to be
    // an object.
    for (const char* text : {"", "[1,2]", "{\"life\":3", "\x01garbage", "null"}) {
        std::string error;
        EXPECT_FALSE(ReadRecord<UserDataModel>(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_FALSE(IsUserDataText(text)) << text;
    }
}

}  // namespace
}  // namespace vandor::keyfall
