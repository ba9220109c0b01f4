/*
 * Checks how the download index becomes text and comes back. ToIndex flattens the map keyed by URL
 * into a list, WriteRecord and ReadRecord turn that list into JSON and back, and FromIndex
 * rebuilds the map. Reading forgives bad entries and fields, while ParseUtc accepts only a
 * complete, valid date.
 */
#include "loading/download/DownloadedAssetDatabase.h"

#include <gtest/gtest.h>


namespace vandor::keyfall {
namespace {

using namespace std::chrono;

TEST(DownloadedAssetDatabase, WritesOneListOfEntriesAndReadsItBack) {
    DownloadedAssetDatabase db;
    const sys_seconds created = sys_days{2026y / December / 23} + 17h + 31min + 5s;
    db.assets["http://a/x.mid"] = {"http://a/x.mid", "/data/x.mid", 3, created};
    // A negative version and the zero time, which is the start of 1970, are written like any other
    // value.
    db.assets["http://a/y.mid"] = {"http://a/y.mid", "/data/y.mid", -1, sys_seconds{}};

    const std::string text = WriteRecord(ToIndex(db));
    // Compares the whole text, so the order of entries and fields is fixed too.
    EXPECT_EQ(text, R"({"assets":[{"url":"http://a/x.mid","localPath":"/data/x.mid","version":3,)"
                    R"("dateCreated":"2026-12-23T17:31:05Z"},{"url":"http://a/y.mid","localPath":)"
                    R"("/data/y.mid","version":-1,"dateCreated":"1970-01-01T00:00:00Z"}]})");

    const auto stored = ReadRecord<DownloadedAssetIndex>(text);
    ASSERT_TRUE(stored.has_value());
    const auto back = FromIndex(*stored);
    ASSERT_EQ(back.assets.size(), 2u);
    const DownloadedAssetItem& x = back.assets.at("http://a/x.mid");
    EXPECT_EQ(x.localPath, "/data/x.mid");
    EXPECT_EQ(x.version, 3);
    EXPECT_EQ(x.dateCreated, created);
}

TEST(DownloadedAssetDatabase, SkipsEntriesWithoutUrlAndToleratesBadFields) {
    // The first object has no URL and 7 is no object, so both are dropped. The other two share the
    // key `u` and leave one entry.
    const auto stored = ReadRecord<DownloadedAssetIndex>(
        R"({"assets":[{"localPath":"/data/orphan"},7,)"
        R"({"url":"u","localPath":"/data/u","version":"two","dateCreated":"yesterday"},)"
        R"({"url":"u","localPath":"/data/u2","version":2}]})");
    ASSERT_TRUE(stored.has_value());
    const auto db = FromIndex(*stored);
    ASSERT_EQ(db.assets.size(), 1u);
    EXPECT_EQ(db.assets.at("u").localPath, "/data/u2");  // the later entry wins
    EXPECT_EQ(db.assets.at("u").version, 2);

    // An object in place of the list gives an empty index, not a failed read.
    const auto noList = ReadRecord<DownloadedAssetIndex>(R"({"assets":{"u":{}}})");
    ASSERT_TRUE(noList.has_value());
    EXPECT_TRUE(FromIndex(*noList).assets.empty());
}

TEST(DownloadedAssetDatabase, UtcTextMustBeComplete) {
    EXPECT_TRUE(ParseUtc("2024-02-29T23:59:59Z").has_value());
    // 2023 has no 29 February, though 2024 above does. `+024` has the right length but a sign
    // where a digit belongs.
    for (const char* bad : {"", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
                            "2024-01-01T24:00:00Z", "2024-01-01 00:00:00Z", "2024-01-01T00:00:00",
                            "2024-01-01T00:00:0xZ", "+024-01-01T00:00:00Z"}) {
        EXPECT_FALSE(ParseUtc(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace vandor::keyfall
