// The localisation table: loading split rows, the current language, lookups
// with their fallbacks and formatted texts.

#include "engine/text/Localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"

namespace vandor::engine {
namespace {

using Rows = std::vector<Localization::Row>;

// Each row stands for one shape of input. The last header cell carries a stray carriage return and
// must still come out as "French". One title has an empty Vietnamese cell, one row stops before
// the French column, and the last two rows have no key, so they must be passed over.
const Rows kTable = {
    {"Key", "English", "Vietnamese", "French\r"},
    {"pu_exit_title", "Leave the game?", "Thoát trò chơi?", "Quitter le jeu ?"},
    {"pu_exit_btn_yes", "Yes", "", "Oui"},
    {"deficientstarunlocksongs", "{0} more stars to unlock", "Cần thêm {0} sao"},
    {"", "a row without a key", "", ""},
    {},
};

// GoogleTest builds a new fixture for each test, so a table or language left by one test does not
// reach the next. The reference is taken from the host's context, which is why the host is
// declared first.
struct LocalizationFixture : ::testing::Test {
    backends::headless::HeadlessHost host;
    Localization& texts = host.Context().Get<Localization>();
};

TEST_F(LocalizationFixture, TextsFollowTheCurrentLanguageWithTheFirstAsFallback) {
    std::vector<std::string> changes;
    // Subscribed before the first Load on purpose: loading moves the current language from the
    // empty name to English, and that move is the first entry expected in changes.
    texts.LanguageChanged().Subscribe([&](const std::string& name) { changes.push_back(name); });
    EXPECT_EQ(texts.CurrentLanguage(), "");
    ASSERT_TRUE(texts.Load(kTable));
    EXPECT_EQ(texts.Languages(), (std::vector<std::string>{"English", "Vietnamese", "French"}));
    EXPECT_EQ(texts.CurrentLanguage(), "English") << "the first language to begin with";

    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    // The first case asks for English, which is current already: the call succeeds but announces
    // nothing. Five calls therefore add two entries, Vietnamese and French, to the one that Load
    // made.
    for (const Case& c : {
             Case{"English", "pu_exit_title", "Leave the game?"},
             Case{"Vietnamese", "pu_exit_title", "Thoát trò chơi?"},
             Case{"Vietnamese", "pu_exit_btn_yes", "Yes"},  // empty cell
             Case{"French", "pu_exit_btn_yes", "Oui"},
             Case{"French", "deficientstarunlocksongs", "{0} more stars to unlock"},  // short row
         }) {
        ASSERT_TRUE(texts.SetLanguage(c.language));
        EXPECT_EQ(texts.Get(c.key), c.text) << c.language << " " << c.key;
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"English", "Vietnamese", "French"}))
        << "raised on changes only";

    // An unknown name is refused with a warning and leaves the language as it was, so French from
    // the last case must still be current.
    LogCapture log;
    EXPECT_FALSE(texts.SetLanguage("Klingon"));
    EXPECT_EQ(texts.CurrentLanguage(), "French");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Localization has no language Klingon"));
}

TEST_F(LocalizationFixture, AnUnknownKeyShowsTheKeyAndIsLoggedOnce) {
    texts.Load(kTable);
    LogCapture log;
    // The capture is already running here, so the count of one below covers this question and both
    // lookups: the first miss is logged and the repeated one is silent.
    EXPECT_FALSE(texts.HasKey("pu_missing"));
    EXPECT_EQ(texts.Get("pu_missing"), "pu_missing");
    EXPECT_EQ(texts.Get("pu_missing"), "pu_missing");
    EXPECT_EQ(log.Count("Localization has no text for key pu_missing"), 1u);
    EXPECT_FALSE(texts.HasKey("")) << "rows without a key are skipped";
}

TEST_F(LocalizationFixture, ANewTableReplacesTheOldAndKeepsTheLanguageWhenItCan) {
    texts.Load(kTable);
    texts.SetLanguage("Vietnamese");
    // Vietnamese survives the new table because the new header lists it as well. The German table
    // further down has no such column, so the current language drops to that table's first one.
    ASSERT_TRUE(texts.Load({{"Key", "English", "Vietnamese"}, {"pu_rate_star1", "Bad", "Tệ"}}));
    EXPECT_EQ(texts.CurrentLanguage(), "Vietnamese");
    EXPECT_EQ(texts.Get("pu_rate_star1"), "Tệ");
    EXPECT_FALSE(texts.HasKey("pu_exit_title")) << "replaced, not merged";

    ASSERT_TRUE(texts.Load({{"Key", "German"}, {"pu_rate_star1", "Schlecht"}}));
    EXPECT_EQ(texts.CurrentLanguage(), "German");

    LogCapture log;
    // Repeats are accepted with a warning, but resolved in opposite ways. Of two columns with one
    // name the first counts, and of two rows with one key the later counts, so k gives "again" and
    // neither "first" nor "x".
    EXPECT_TRUE(
        texts.Load({{"Key", "English", "English"}, {"k", "first", "second"}, {"k", "again", "x"}}));
    EXPECT_EQ(texts.Languages().size(), 1u);
    EXPECT_EQ(texts.Get("k"), "again");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "language English appears twice"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "key k appears twice"));
}

TEST_F(LocalizationFixture, ATableWithoutLanguagesIsRefusedAndTheLoadedOneStays) {
    // Three ways to have no language: no header at all, a header with the key column alone, and a
    // header whose one language name is blank. The data row in the third does not save it.
    const std::vector<Rows> bad = {Rows{}, Rows{{"Key"}}, Rows{{"Key", " "}, {"k", "v"}}};
    for (const Rows& rows : bad) {
        EXPECT_FALSE(texts.Load(rows));
        EXPECT_FALSE(texts.IsLoaded());
        EXPECT_EQ(texts.CurrentLanguage(), "");
    }
    texts.Load(kTable);
    texts.SetLanguage("French");
    LogCapture log;
    // The same tables once more, now over a loaded one. A refusal must leave texts and language
    // alone, and each of the three logs its own message.
    for (const Rows& rows : bad) {
        EXPECT_FALSE(texts.Load(rows));
        EXPECT_EQ(texts.CurrentLanguage(), "French");
        EXPECT_EQ(texts.Get("pu_exit_btn_yes"), "Oui");
    }
    EXPECT_EQ(log.Count("the texts shown stay as they were"), bad.size());
}

TEST_F(LocalizationFixture, FormatFillsNumberedPlaceholders) {
    texts.Load({{"Key", "English"},
                {"stars", "{0} more stars to unlock"},
                {"two", "{1} of {0}, {1} again"},
                {"odd", "{x} {2} { {0}} {0"}});
    EXPECT_EQ(texts.Format("stars", {"12"}), "12 more stars to unlock");
    EXPECT_EQ(texts.Format("two", {"10", "3"}), "3 of 10, 3 again");
    // With one argument only the inner {0} is filled. {x} is no number, {2} lies past the
    // arguments, the lone opening brace is plain text, and the final {0 is never closed, so these
    // stay as written.
    EXPECT_EQ(texts.Format("odd", {"A"}), "{x} {2} { A} {0");
    EXPECT_EQ(texts.Format("stars", {}), "{0} more stars to unlock");
}

}  // namespace
}  // namespace vandor::engine
