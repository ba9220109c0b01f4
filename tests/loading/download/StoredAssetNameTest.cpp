/*
 * Checks how a URL becomes the name of one file in the data folder. StoredAssetName cleans up the
 * URL's last part when that gives a usable name, and falls back to HiddenFileName when it does not
 * or when hiding is asked for. The hidden name is built from two hashes, so it is the same on each
 * run and contains no separator.
 */
#include "loading/download/StoredAssetName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "CaseName.h"

namespace vandor::keyfall {
namespace {

// Stands for the index file's name. A download stored under it would overwrite the index.
constexpr const char* kIndex = "1234567890123456789012";

TEST(ExtractFileNameFromURL, KeepsTheLastSlashAndWhatFollows) {
    EXPECT_EQ(ExtractFileNameFromURL("http://host/songs/a.mid"), "/a.mid");
    EXPECT_EQ(ExtractFileNameFromURL("http://host/songs/"), "/");
    EXPECT_EQ(ExtractFileNameFromURL(""), "");
    // Without a slash the whole text is the name, so callers cannot count on a leading slash.
    EXPECT_EQ(ExtractFileNameFromURL("a.mid"), "a.mid");
}

TEST(HiddenFileName, IsTheTwoHashesInDecimalAndDiffersPerUrl) {
    const std::string url = "http://host/songs/a.mid";
    const std::string name = HiddenFileName(url);
    // The second hash covers `/a.mid` with its slash, as ExtractFileNameFromURL returns it.
    EXPECT_EQ(name, std::to_string(HashText(url)) + std::to_string(HashText("/a.mid")));
    // Each hash is signed, so a minus may stand before either number.
    EXPECT_TRUE(std::regex_match(name, std::regex("-?[0-9]+-?[0-9]+"))) << name;
    EXPECT_EQ(HiddenFileName(url), name);
    EXPECT_NE(HiddenFileName("http://other/songs/a.mid"), name);
    // FNV-1a of the empty text and of "a", as signed numbers.
    EXPECT_EQ(HashText(""), static_cast<std::int32_t>(2166136261u));
    // Both constants are above 2147483647 and turn negative as 32-bit numbers: 2166136261 becomes
    // -2128831035.
    EXPECT_EQ(HashText("a"), static_cast<std::int32_t>(0xE40C292Cu));
}

struct NameCase {
    const char* name;
    const char* url;
    const char* stored;  // nullptr: the hidden name of the URL
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name << " {" << c.url << " -> " << (c.stored ? c.stored : "<hidden>") << "}";
}

class StoredAssetNameCases : public ::testing::TestWithParam<NameCase> {};

TEST_P(StoredAssetNameCases, IsOnePlainFileName) {
    const NameCase& c = GetParam();
    // Hiding is off here, so each hidden name in the table is a fallback.
    const std::string stored = StoredAssetName(c.url, false, kIndex);
    EXPECT_EQ(stored, c.stored != nullptr ? std::string(c.stored) : HiddenFileName(c.url));
    EXPECT_EQ(stored.find('/'), std::string::npos);
    EXPECT_EQ(stored.find('\\'), std::string::npos);
    // `.` and `..` contain no separator but name folders, so the two checks above would let them
    // through.
    EXPECT_NE(stored, "..");
    EXPECT_NE(stored, ".");
}

// Percent signs are removed, not decoded: `%2e%2e` becomes the harmless text `2e2e`, and `%%%`
// leaves nothing and falls back. A backslash becomes an underscore, so `..\..\x` ends up as the
// single name `.._.._x`.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredAssetNameCases,
    ::testing::Values(
        NameCase{"last path part", "http://host/songs/a.mid", "a.mid"},
        NameCase{"percent signs removed", "http://host/my%20song%25.mid", "my20song25.mid"},
        NameCase{"encoded dots stay text", "http://host/%2e%2e", "2e2e"},
        NameCase{"encoded slash stays text", "http://host/a%2F..%2Fb", "a2F..2Fb"},
        NameCase{"diacritics folded", "http://host/Đà Lạt.mid", "Da Lat.mid"},
        NameCase{"backslashes are no separators", "http://host/..\\..\\x", ".._.._x"},
        NameCase{"query characters replaced", "http://host/a.mid?v=2", "a.mid_v=2"},
        NameCase{"no slash at all", "a.mid", "a.mid"},
        NameCase{"parent folder", "http://host/..", nullptr},
        NameCase{"this folder", "http://host/.", nullptr},
        NameCase{"empty last part", "http://host/songs/", nullptr},
        NameCase{"only percent signs", "http://host/%%%", nullptr},
        NameCase{"index file name", "http://host/1234567890123456789012", nullptr},
        NameCase{"too long",
                 "http://host/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                 nullptr}),
    tests::NamedCase{});

TEST(StoredAssetName, HiddenNamesIgnoreTheUrlsText) {
    // With hiding off, this URL is stored as `2e2e`, so the flag alone makes the difference.
    const std::string url = "http://host/%2e%2e";
    EXPECT_EQ(StoredAssetName(url, true, kIndex), HiddenFileName(url));
}

}  // namespace
}  // namespace vandor::keyfall
