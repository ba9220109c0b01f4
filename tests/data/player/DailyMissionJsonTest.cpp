/*
 * Writes daily missions to JSON text and reads them back, then feeds the reader text it should not
 * trust. Missions are keyed by day of the month, and the reader drops single entries with an
 * unusable day while keeping the rest. Only text that is not a JSON object at all gives no result,
 * and IsDailyMissionText must agree with the reader about that.
 */
#include "data/player/DailyMissionJson.h"

#include <gtest/gtest.h>

#include "CaseName.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vandor::keyfall {
namespace {

TEST(DailyMissionJson, EveryMissionSurvivesAWriteAndARead) {
    DailyMissionData missions;
    missions.totalArchivedStars = 7;
    // The values are chosen to be hard on a text format: a time with a long fraction, quotes that
    // need escaping and a letter outside ASCII. Days 1 and 31 are the two ends of the accepted
    // range.
    missions.listSongMissions[1] = {
        1766512345.123456789,         "song-a", "Sonata \"one\"", "Ann", 3, 3,
        DailyMissionStatus::Completed};
    missions.listSongMissions[31] = {
        1766598745.5, "song-b", "Étude", "Bo", 0, 3, DailyMissionStatus::NotAvaiable};

    const std::optional<DailyMissionData> back = ReadDailyMissions(WriteDailyMissions(missions));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, missions);
}

struct HostileCase {
    std::string name;
    std::string text;
    // The days read, with their mission's storeID and status.
    std::map<int, std::pair<std::string, DailyMissionStatus>> days;
};

class HostileMissions : public ::testing::TestWithParam<HostileCase> {};

// A status that is absent or unknown does not drop the day: the mission stays and counts as
// NotComplete.
TEST_P(HostileMissions, OnlyDaysOfAMonthWithAKnownStatusAreKept) {
    const std::optional<DailyMissionData> read = ReadDailyMissions(GetParam().text);
    ASSERT_TRUE(read.has_value());
    std::map<int, std::pair<std::string, DailyMissionStatus>> days;
    for (const auto& [day, mission] : read->listSongMissions) {
        days[day] = {mission.storeID, mission.status};
    }
    EXPECT_EQ(days, GetParam().days);
}

// Days 0, 32, -5 and a missing day are dropped, 31 stays. Status 7 and -1 fall back, 1 is read as
// Completed and 2 as NotAvaiable. When days is no list, the object still reads, with no missions
// in it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileMissions,
    ::testing::Values(
        HostileCase{"no day of a month",
                    R"({"days":[{"day":0,"mission":{"storeID":"a"}},)"
                    R"({"day":32,"mission":{"storeID":"b"}},{"day":-5},)"
                    R"({"mission":{"storeID":"c"}},{"day":31,"mission":{"storeID":"d"}}]})",
                    {{31, {"d", DailyMissionStatus::NotComplete}}}},
        HostileCase{"unknown status",
                    R"({"days":[{"day":2,"mission":{"storeID":"a","status":7}},)"
                    R"({"day":3,"mission":{"storeID":"b","status":-1}},)"
                    R"({"day":4,"mission":{"storeID":"c","status":1}}]})",
                    {{2, {"a", DailyMissionStatus::NotComplete}},
                     {3, {"b", DailyMissionStatus::NotComplete}},
                     {4, {"c", DailyMissionStatus::Completed}}}},
        HostileCase{"a day twice keeps the later",
                    R"({"days":[{"day":5,"mission":{"storeID":"a"}},)"
                    R"({"day":5,"mission":{"storeID":"b","status":2}}]})",
                    {{5, {"b", DailyMissionStatus::NotAvaiable}}}},
        HostileCase{"days not a list", R"({"totalArchivedStars":3,"days":{"1":{}}})", {}}),
    tests::NamedCase{});

TEST(DailyMissionJson, TextThatIsNoObjectIsNoMissionsFile) {
    // An empty list is valid JSON but no object, so it is refused just like broken text.
    for (const std::string text : {"", "[]", R"({"days":[)", "missions", "\x01\x02"}) {
        EXPECT_FALSE(ReadDailyMissions(text).has_value()) << text;
        EXPECT_FALSE(IsDailyMissionText(text)) << text;
    }
}

}  // namespace
}  // namespace vandor::keyfall
