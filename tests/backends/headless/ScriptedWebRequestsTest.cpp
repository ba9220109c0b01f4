/*
 * Runs scripted web requests against a manual clock, so progress, stalls and failures happen at
 * exact times without a network. A script is registered for a URL before the request is made, and
 * the request's state then follows the clock as the test advances it. The last tests cover file
 * URLs and the percent decoding.
 */
#include "backends/headless/ScriptedWebRequests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "backends/headless/ManualClock.h"

namespace vandor::backends::headless {
namespace {

TEST(ScriptedWebRequests, ProgressFollowsTheScriptOnTheClock) {
    ManualClock clock(0.1f);
    ScriptedWebRequests web(clock);
    // The body arrives in 4 equal steps over 1 s: at 0.3 s one step is complete (0.25), at 0.8 s
    // three are (0.75), and at 1.3 s the request is done.
    web.Script("http://a/x", ScriptedResponse::Steady("body", 1.0f, 4));
    auto request = web.Get("http://a/x");
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Progress(), 0.0f);
    EXPECT_TRUE(request->Bytes().empty());
    clock.Advance(0.3f);
    EXPECT_EQ(request->Progress(), 0.25f);
    clock.Advance(0.5f);
    EXPECT_EQ(request->Progress(), 0.75f);
    clock.Advance(0.5f);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Progress(), 1.0f);
    EXPECT_EQ(request->Text(), "body");
    EXPECT_FALSE(request->HasError());
    // A finished request counts as open until its handle is released.
    EXPECT_EQ(web.OpenRequests(), 1);
    request.reset();
    EXPECT_EQ(web.OpenRequests(), 0);
}

TEST(ScriptedWebRequests, StallsFailuresAndUnscriptedUrls) {
    ManualClock clock;
    ScriptedWebRequests web(clock);
    web.Script("http://a/stall", ScriptedResponse::Stall(0.5f, 1.0f));
    web.Script("http://a/fail", ScriptedResponse::Failure("HTTP error 500", 0.5f));
    auto stall = web.Get("http://a/stall");
    auto fail = web.Get("http://a/fail");
    auto unknown = web.Get("http://a/unknown");
    // A URL without a script is done with an error at once, before the clock moves.
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_TRUE(unknown->HasError());
    EXPECT_FALSE(fail->HasError());  // not until it is done
    clock.Advance(1000.0f);
    EXPECT_FALSE(stall->IsDone());
    EXPECT_EQ(stall->Progress(), 0.5f);
    EXPECT_EQ(fail->Error(), "HTTP error 500");
    EXPECT_TRUE(fail->Bytes().empty());
    EXPECT_EQ(web.RequestedUrls(),
              (std::vector<std::string>{"http://a/stall", "http://a/fail", "http://a/unknown"}));
}

TEST(ScriptedWebRequests, FileUrlsReadTheFileTheyName) {
    // The space and the percent sign in the name must survive the way into a URL and back.
    const auto path = std::filesystem::temp_directory_path() /
                      ("keyfall scripted " + std::to_string(::getpid()) + " 100%.bin");
    std::ofstream(path, std::ios::binary) << "stored";
    ManualClock clock;
    ScriptedWebRequests web(clock);
    const std::string url = platform::FileUrlFromPath(path.string());
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_EQ(platform::PathFromFileUrl(url), path.string());
    EXPECT_EQ(web.Get(url)->Text(), "stored");
    std::filesystem::remove(path);
    // The same URL fails once the file is gone, so a new request reads the disk again.
    EXPECT_TRUE(web.Get(url)->HasError());
    EXPECT_FALSE(platform::PathFromFileUrl("http://a/b"));
}

// A query's plus is a space, a path's is not; a broken escape stays as written.
TEST(PercentDecoded, DecodesEscapesAndKeepsBrokenOnes) {
    struct Case {
        const char* text;
        bool plusIsSpace;
        const char* decoded;
    };
    // "%2B+" gives "+ " in a query: the plus that comes out of an escape stays a plus, while the
    // literal one becomes a space.
    const Case cases[] = {
        {"a%20b", false, "a b"}, {"%E6%9C%88", false, "\u6708"}, {"100%", false, "100%"},
        {"%4", false, "%4"},     {"%zz1", false, "%zz1"},        {"a+b", false, "a+b"},
        {"a+b", true, "a b"},    {"%2B+", true, "+ "},           {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::PercentDecoded(c.text, c.plusIsSpace), c.decoded)
            << c.text << (c.plusIsSpace ? " (query)" : " (path)");
    }
}

}  // namespace
}  // namespace vandor::backends::headless
