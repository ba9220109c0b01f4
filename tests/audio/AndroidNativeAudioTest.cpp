/*
 * Drives the AndroidNativeAudio bridge against a headless host and checks it from two sides: the
 * lines it logs and what reaches the host's sound device. A pool has to be made before a sample
 * can be loaded, and the id that load returns is what play takes. Making a second pool drops the
 * samples of the first.
 */
#include "audio/AndroidNativeAudio.h"

#include <gtest/gtest.h>

#include "audio/AudioTestHost.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;
using engine::LogCapture;

// Members are built in this order and destroyed in reverse, so the host exists before the bridge
// is fetched and outlives the log capture.
struct BridgeFixture : ::testing::Test {
    HeadlessHost host{testing::AudioHostOptions()};
    AndroidNativeAudio& bridge = AndroidNativeAudio::Instance();
    LogCapture log;

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& line : log.Lines()) {
            texts.push_back(line.text);
        }
        return texts;
    }
};

TEST_F(BridgeFixture, WithDebugOnEveryCallLogsItself) {
    bridge.DEBUG = true;
    bridge.makePool(5);
    // The path is given with a backslash but logged with a forward slash. The first sample of a
    // new pool gets id 1, as the play line below shows.
    const int id = bridge.load("Piano\\60.ogg", false);
    bridge.play(id, 0.5f, -1.0f, 1, 0, 1.0f);
    bridge.play(std::vector<int>{1, 2}, 0.25f, 0.75f, 1, 0, 1.5f);
    bridge.stop(3);
    bridge.unload(1);
    bridge.releasePool();
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "AndroidNativeAudio: makePool(5)",
                           "AndroidNativeAudio: load(\"Piano/60.ogg\", false)",
                           "AndroidNativeAudio: play(1, 0.5, -1, 1, 0, 1)",
                           "AndroidNativeAudio: play([1, 2], 0.25, 0.75, 1, 0, 1.5)",
                           "AndroidNativeAudio: stop(3)",
                           "AndroidNativeAudio: unload(1)",
                           "AndroidNativeAudio: releasePool()",
                       }));
}

TEST_F(BridgeFixture, DebugIsOffByDefault) {
    bridge.makePool(5);
    bridge.play(bridge.load("Piano/60.ogg", false), 1.0f, -1.0f, 1, 0, 1.0f);
    bridge.releasePool();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(host.Sound().Plays().size(), 1u);
}

TEST_F(BridgeFixture, LoadingBeforeThePoolExistsFailsAndAlwaysSaysSo) {
    // DEBUG is not switched on here, so the warning does not depend on it.
    EXPECT_EQ(bridge.load("Piano/60.ogg", false), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "AndroidNativeAudio: Use makePool() before load()!"));
    EXPECT_TRUE(host.Sound().Loaded().empty());
}

TEST_F(BridgeFixture, MakePoolReplacesTheOldPoolAndItsSamples) {
    bridge.makePool(5);
    bridge.load("Piano/60.ogg", false);
    bridge.makePool(3);
    EXPECT_TRUE(host.Sound().Loaded().empty());
    EXPECT_EQ(host.Sound().MaxStreams(), 3);
}

}  // namespace
}  // namespace vandor::keyfall
