/*
 * Writes events through the sink to a real file in a temporary folder, then reads the file back
 * line by line as JSON. The fixture gives the path and removes the folder afterwards; each test
 * makes its own sink on that path. The last test needs no file contents, only the sink's social
 * state.
 */
#include "backends/desktop/device/JsonLinesAnalyticsSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <nlohmann/json.hpp>

namespace vandor::backends::desktop {
namespace {

namespace fs = std::filesystem;

struct JsonLinesAnalyticsSinkTest : ::testing::Test {
    JsonLinesAnalyticsSinkTest() {
        // The process id keeps two runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("keyfall-analytics-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        path = (folder / JsonLinesAnalyticsSink::kFileName).string();
    }
    ~JsonLinesAnalyticsSinkTest() override { fs::remove_all(folder); }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) {
            // The parser throws on text that is not a whole JSON value, so an event spread over
            // two lines fails the test here.
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    fs::path folder;
    std::string path;
};

TEST_F(JsonLinesAnalyticsSinkTest, EachEventIsOneLineWithItsTimeNameAndParameters) {
    JsonLinesAnalyticsSink sink(path);
    sink.LogCustomEvent("Buy Ingame Item", {{"Item Type", "life"}, {"Quantity", 5}, {"Price", 30}});
    sink.LogNamedEvent("Continue Game");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Buy Ingame Item");
    EXPECT_EQ(lines[0]["kind"], "custom");
    EXPECT_EQ(lines[0]["parameters"]["Item Type"], "life");
    EXPECT_TRUE(lines[0]["parameters"]["Quantity"].is_number_integer());
    EXPECT_EQ(lines[0]["parameters"]["Price"], 30);
    // Only the length is compared, 20 characters, since the moment of writing differs on every
    // run.
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(),
              std::string("2026-01-01T00:00:00Z").size());
    EXPECT_EQ(lines[1]["name"], "Continue Game");
    EXPECT_TRUE(lines[1]["parameters"].empty());
    // Only these keys: nothing about the player or the machine.
    for (const auto& line : lines) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : line.items()) {
            keys.push_back(key);
        }
        // The order is fixed because nlohmann's default object keeps its keys sorted, whatever
        // order the sink adds them in.
        EXPECT_EQ(keys, (std::vector<std::string>{"kind", "name", "parameters", "time"}));
    }
}

TEST_F(JsonLinesAnalyticsSinkTest, ADeletedFileStartsAgainAndBadTextStaysOneLine) {
    JsonLinesAnalyticsSink sink(path);
    sink.LogNamedEvent("Finish Game");
    // The sink is still alive here. Writing on through a handle to the removed file would leave
    // nothing at the path for Lines to read.
    fs::remove(path);
    // A raw newline would split the record in two, and the byte 0xff is not valid UTF-8, which
    // nlohmann's dump rejects with an exception by default.
    sink.LogCustomEvent("Song start", {{"Song_name", std::string("line\nbreak \xff")}});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "Song start");
}

TEST_F(JsonLinesAnalyticsSinkTest, TheAppIsActiveOnceTheSocialSdkIsUp) {
    JsonLinesAnalyticsSink sink(path);
    EXPECT_FALSE(sink.IsSocialInitialized());
    bool reported = false;
    sink.InitializeSocial([&reported] { reported = true; });
    // Read straight after the call, so the callback has to run before InitializeSocial returns.
    EXPECT_TRUE(reported);
    EXPECT_TRUE(sink.IsSocialInitialized());
}

}  // namespace
}  // namespace vandor::backends::desktop
