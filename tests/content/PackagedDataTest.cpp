// The data files the game ships: each is complete and agrees with the others, so a field
// or a text added on one side without the other is caught here. The achievement files are
// read through their own reader in the achievement tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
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

// A key the code asks for that the table lacks shows as the bare key on screen. (Keys
// made by joining, "month_" + n, are not found by the search.)
TEST(PackagedDataTest, EveryTextTheScreensAskForIsInTheTable) {
    const auto texts = Texts();
    const std::regex lookup(R"((texts|Localization>\(\))\.(Get|Format)\("([a-z_0-9]+)\"\s*[,)])");
    std::set<std::string> asked;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(KEYFALL_SOURCE_DIR) / "src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string code((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(code.begin(), code.end(), lookup), end; it != end; ++it) {
            asked.insert((*it)[3].str());
        }
    }
    EXPECT_GE(asked.size(), 20u) << "the search finds the screens' lookups";
    for (const std::string& key : asked) {
        EXPECT_EQ(texts.count(key), 1u) << key;
    }
}

}  // namespace
}  // namespace vandor::keyfall
