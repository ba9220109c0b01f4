// The data files the game ships: each is complete and agrees with the others, so a field,
// a text or an achievement added on one side without the other is caught here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataJson.h"
#include "data/files/CSVReader.h"

namespace vandor::keyfall {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

std::string Packaged(const std::string& name) {
    std::ifstream in(fs::path(KEYFALL_SOURCE_DIR) / "assets" / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Rows Table(const std::string& name) {
    Rows rows;
    utils::CSVReader::LoadFromString(
        Packaged(name), [&](int, const std::vector<std::string>& line) { rows.push_back(line); });
    return rows;
}

// Every key the screens look up, with a text in every language.
std::map<std::string, std::vector<std::string>> Texts() {
    std::map<std::string, std::vector<std::string>> texts;
    const Rows rows = Table("localization.csv");
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"Key", "English", "Japanese", "Vietnamese"}));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), 4u) << "line " << i + 1;
        EXPECT_TRUE(texts.emplace(rows[i][0], rows[i]).second)
            << rows[i][0] << " is in the table twice";
    }
    return texts;
}

TEST(PackagedDataTest, TheConfigurationSetsEveryField) {
    const auto document = nlohmann::ordered_json::parse(Packaged("config.json"));
    GameConfigModel config;
    std::vector<std::string> fields;
    auto visit = [&](const char* name, auto&) { fields.emplace_back(name); };
    RecordFields<GameConfigModel>::List(config, visit);
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, fields) << "every field, in declaration order";

    // The configuration's tips are texts of the table.
    const auto texts = Texts();
    const auto read = ReadRecord<GameConfigModel>(Packaged("config.json"));
    ASSERT_TRUE(read.has_value());
    for (const std::string& tip : read->tipsKey) {
        EXPECT_EQ(texts.count(tip), 1u) << tip;
    }
    EXPECT_EQ(read->configVersion, ReadRecord<GameVersionModel>(Packaged("version.json"))->config);
}

TEST(PackagedDataTest, EveryTextHasAllItsLanguages) {
    for (const auto& [key, row] : Texts()) {
        for (std::size_t language = 1; language < row.size(); ++language) {
            EXPECT_FALSE(row[language].empty()) << key << " has no text in column " << language;
        }
    }
}

// Achievements: each condition counts a property that exists; titles and descriptions are
// texts of the table; rewards are diamonds or lives.
TEST(PackagedDataTest, AchievementsNameTheirPropertiesAndTexts) {
    std::set<std::string> properties;
    const Rows propertyRows = Table("achievementProperties.csv");
    for (std::size_t i = 1; i < propertyRows.size(); ++i) {
        properties.insert(propertyRows[i][0]);
    }
    const auto texts = Texts();
    const Rows rows = Table("achievement.csv");
    ASSERT_GT(rows.size(), 1u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), rows.front().size()) << "line " << i + 1;
        EXPECT_EQ(texts.count(row[1]), 1u) << row[1];
        EXPECT_EQ(texts.count(row[2]), 1u) << row[2];
        const std::string& condition = row[4];
        const auto operatorAt = condition.find_first_of("=<>");
        ASSERT_NE(operatorAt, std::string::npos) << condition;
        EXPECT_EQ(properties.count(condition.substr(0, operatorAt)), 1u) << condition;
        for (std::size_t start = 0; start <= row[5].size();) {
            const std::size_t end = std::min(row[5].find('|', start), row[5].size());
            const std::string reward = row[5].substr(start, end - start);
            EXPECT_TRUE(reward.rfind("diamond:", 0) == 0 || reward.rfind("life:", 0) == 0)
                << reward;
            start = end + 1;
        }
    }
}

}  // namespace
}  // namespace vandor::keyfall
