/*
 * Checks how a packaged configuration document becomes a GameConfigModel. A readable document
 * supplies its values without a warning about the configuration, while an absent or damaged one
 * yields default values and a warning. An in-memory package takes the place of real resources, and
 * a log capture opened before each load shows what was reported.
 */
#include "data/PackagedConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

// A package holding at most a "config" document.
class OneDocument : public platform::Resources {
  public:
    explicit OneDocument(std::optional<std::string> config) : config_(std::move(config)) {}
    std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string&) const override {
        return std::nullopt;
    }
    // The loader has to ask for exactly "config": under another name this package looks empty, and
    // the first test would then see default values.
    std::optional<std::string> LoadText(const std::string& name) const override {
        return name == "config" ? config_ : std::nullopt;
    }
    bool Exists(const std::string& name) const override {
        return name == "config" && config_.has_value();
    }

  private:
    std::optional<std::string> config_;
};

TEST(PackagedConfig, ReadsThePackagedDocument) {
    const engine::LogCapture log;
    const GameConfigModel config =
        LoadPackagedConfig(OneDocument(R"({"configVersion": 7, "sessionTime": 45})"));
    EXPECT_EQ(config.configVersion, 7);
    EXPECT_EQ(config.sessionTime, 45);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "configuration"));
}

TEST(PackagedConfig, AMissingOrDamagedDocumentGivesTheDefaultsAndAWarning) {
    struct Case {
        const char* name;
        std::optional<std::string> document;
        const char* warning;
    };
    for (const Case& c : {Case{"missing", std::nullopt, "No packaged configuration"},
                          Case{"not JSON", std::string("{configVersion: "), "unreadable"},
                          Case{"not an object", std::string("[1, 2]"), "unreadable"}}) {
        const engine::LogCapture log;
        const GameConfigModel config = LoadPackagedConfig(OneDocument(c.document));
        EXPECT_EQ(config.configVersion, 0) << c.name;
        // Compared with a freshly built model instead of a number, so changing the default needs
        // no edit here.
        EXPECT_EQ(config.sessionTime, GameConfigModel{}.sessionTime) << c.name;
        // The text tells the two situations apart: nothing packaged, or something packaged that
        // cannot be read.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning)) << c.name;
    }
}

}  // namespace
}  // namespace vandor::keyfall
