/*
 * Checks the JSON form of the game's records: writing a record to text, reading text straight into
 * a record, and the separate object form that goes through a JSON value. The object form serves as
 * the reference: the same text goes through both readers, and they must refuse it together or give
 * the same record. Fixed examples pin down keys, number forms and defaults, while seeded random
 * and damaged bundles search for differences. Readers must not throw; bad fields fall back to
 * their defaults and bad documents give an empty optional with a reason.
 */
#include "records/RecordJson.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace vandor::keyfall {
namespace {

// Bit comparison tells -0.0 from 0.0, which == does not.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The object form's reading of a document, to hold the text reader against.
template <typename Record>
std::optional<Record> ReadThroughObjects(std::string_view text) {
    const auto json = ParseJson(text);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    // Value-initialized, so a field that the document lacks has its default and not an undefined
    // value.
    Record record{};
    FromJson(*json, record);
    return record;
}

// Both readings of `text` agree: both refuse it, or both give the same record.
void ExpectSameReading(const std::string& text) {
    const auto direct = ReadRecord<SongTileData>(text);
    const auto objects = ReadThroughObjects<SongTileData>(text);
    // Checked first: once both agree on having a value, testing direct alone is enough to read
    // both.
    ASSERT_EQ(direct.has_value(), objects.has_value()) << text;
    if (direct) {
        // Compares the written texts, which cover all listed fields at once and show the
        // difference in the failure message.
        EXPECT_EQ(WriteRecord(*direct), WriteRecord(*objects)) << text;
    }
}

// Each field set here differs from zero or empty, so losing one in a round trip changes the
// record. 1.1f and 0.1f have no exact binary form and test the rounding.
SongDataModel SampleSong() {
    SongDataModel song;
    song.ID = 7;
    song.name = "Ode";
    song.author = "L. v. B.";
    song.songURL = "https://example.invalid/ode.mid";
    song.storeID = "ode";
    song.version = 3;
    song.pricePrimary = 40;
    song.starsToUnlock = 12;
    song.numNeedViewAd = 2;
    song.maxBPM = 132.0f;
    song.tickPerTile = 480;
    song.speedModifier = 1.1f;
    song.speedPerStar = {1.0f, 1.25f, 0.1f};
    song.type = SongItemType::New;
    return song;
}

TEST(RecordJson, NoteIsCompactWithKeysInDeclarationOrder) {
    // The whole-numbered volume is written as 1.0, while the integer fields have no decimal point.
    NoteData note{0.5f, 60, 0.25f, 240, 480, 1.0f};
    EXPECT_EQ(WriteRecord(note),
              R"({"timeAppear":0.5,"nodeID":60,"duration":0.25,"durationInTick":240,)"
              R"("tickAppear":480,"volume":1.0})");
}

TEST(RecordJson, BundleKeysAndEnumerationsAsIntegers) {
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>(SampleSong());
    TileData tile;
    tile.type = TileType::LongNote;
    tile.subType = TileType::Dual;
    bundle.titledata.push_back(tile);

    const RecordJson json = ToJson(bundle);
    // BPM comes after titledata, so the object keeps the order of insertion; sorted keys would put
    // BPM first.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"songDataModel", "titledata", "BPM",
                                              "tickPerQuarterNote", "denominator"}));
    // The enumeration numbers are part of the stored format: LongNote is 7, Dual 9 and New 2.
    // Renumbering an enumeration would change what existing documents mean.
    EXPECT_EQ(json["titledata"][0]["type"], 7);
    EXPECT_EQ(json["titledata"][0]["subType"], 9);
    EXPECT_EQ(json["songDataModel"]["type"], 2);
    bundle.songDataModel->author = "LvB";  // the text then holds no spaces of its own
    EXPECT_EQ(WriteRecord(bundle).find_first_of(" \t\r\n"), std::string::npos);
}

// Many tiles with awkward fractions are written and read back. Equality alone would miss a lost
// sign of zero, so three float fields of each tile are also compared by bits.
TEST(RecordJson, BundleRoundTripKeepsEveryFieldAndFloatBits) {
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>(SampleSong());
    bundle.BPM = 100.0f;
    bundle.tickPerQuarterNote = 480;
    bundle.denominator = 3;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> seconds(0.0f, 600.0f);
    for (int i = 0; i < 200; ++i) {
        TileData tile;
        tile.type = i % 3 == 0 ? TileType::LongNote : TileType::Normal;
        // Runs through the values 0 to 10, so several kinds of subType are written.
        tile.subType = static_cast<TileType>(i % 11);
        // Dividing by 7 gives fractions that need many digits, which a writer with too little
        // precision would lose.
        tile.soundDelay = seconds(random) / 7.0f;
        tile.startTime = seconds(random);
        tile.startTimeInTicks = static_cast<float>(random());
        tile.durationInTicks = static_cast<int>(random() % 5000);
        tile.duration = seconds(random) / 3.0f;
        tile.score = i;
        // 0 to 3 notes per tile, so empty note lists are covered too.
        for (int n = 0; n < i % 4; ++n) {
            tile.notes.push_back({seconds(random), static_cast<int>(random() % 128),
                                  seconds(random) / 9.0f, static_cast<int>(random() % 2000),
                                  static_cast<int>(random() % 100000),
                                  static_cast<float>(random() % 128) / 127.0f});
        }
        bundle.titledata.push_back(tile);
    }
    // Values that a naive decimal form loses or mangles.
    bundle.titledata[0].startTime = -0.0f;
    bundle.titledata[0].duration = std::numeric_limits<float>::denorm_min();
    bundle.titledata[1].startTime = std::numeric_limits<float>::max();
    bundle.titledata[1].duration = 0.1f;

    const auto read = ReadRecord<SongTileData>(WriteRecord(bundle));
    ASSERT_TRUE(read.has_value());
    // Checked before the pointer is followed below.
    ASSERT_TRUE(read->songDataModel);
    EXPECT_EQ(*read->songDataModel, *bundle.songDataModel);
    EXPECT_EQ(read->BPM, 100.0f);
    EXPECT_EQ(read->tickPerQuarterNote, 480);
    EXPECT_EQ(read->denominator, 3);
    // Must stop on a different count, as the loop indexes both lists.
    ASSERT_EQ(read->titledata.size(), bundle.titledata.size());
    for (std::size_t i = 0; i < bundle.titledata.size(); ++i) {
        const TileData& want = bundle.titledata[i];
        const TileData& got = read->titledata[i];
        EXPECT_EQ(got, want) << "tile " << i;
        EXPECT_EQ(Bits(got.startTime), Bits(want.startTime)) << "tile " << i;
        EXPECT_EQ(Bits(got.duration), Bits(want.duration)) << "tile " << i;
        EXPECT_EQ(Bits(got.soundDelay), Bits(want.soundDelay)) << "tile " << i;
    }
}

// A missing song and a default song give the same text, so a null pointer does not survive a round
// trip: the reader makes a song record in its place.
TEST(RecordJson, AbsentSongIsWrittenAsAnObjectOfZeros) {
    SongTileData bundle;  // no songDataModel
    const RecordJson json = ToJson(bundle);
    ASSERT_TRUE(json["songDataModel"].is_object());
    EXPECT_EQ(json["songDataModel"]["name"], "");
    EXPECT_EQ(json["songDataModel"]["version"], 0);
    EXPECT_TRUE(json["songDataModel"]["speedPerStar"].is_array());
}

// Hostile or older documents: every field that cannot be read is left at zero.
struct DocumentCase {
    const char* name;
    const char* text;
};

// GoogleTest finds this function through the namespace of DocumentCase and uses it to name the
// parameter in messages, so it must stay beside the type.
void PrintTo(const DocumentCase& c, std::ostream* out) {
    *out << c.name << " " << c.text;
}

class DamagedBundle : public ::testing::TestWithParam<DocumentCase> {};

// Each document is a valid JSON object with unusable fields. The document must be accepted and the
// fields left at their defaults; refusing it would be a failure.
TEST_P(DamagedBundle, ReadsAsZerosWithoutThrowing) {
    std::optional<SongTileData> read;
    ASSERT_NO_THROW(read = ReadRecord<SongTileData>(GetParam().text));
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->songDataModel) << "a bundle always carries a song record";
    EXPECT_EQ(*read->songDataModel, SongDataModel{});
    EXPECT_EQ(read->BPM, 0.0f);
    EXPECT_EQ(read->tickPerQuarterNote, 0);
    EXPECT_EQ(read->denominator, 0);
    // The number of tiles depends on the document: four wrong items give four default tiles, while
    // a titledata that is not a list gives none. A default tile is not all zeros, since its
    // subType is Normal (1).
    for (const TileData& tile : read->titledata) {
        EXPECT_EQ(tile, TileData{});
    }
    ExpectSameReading(GetParam().text);
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores. Out-of-range integers must be rejected and not wrapped: -2147483649 would
// wrap to 2147483647, and 18446744073709551615 to -1.
INSTANTIATE_TEST_SUITE_P(
    Documents, DamagedBundle,
    ::testing::Values(
        DocumentCase{"Empty", "{}"},
        DocumentCase{"WrongTypes", R"({"songDataModel":[1],"titledata":{"a":1},"BPM":"fast",)"
                                   R"("tickPerQuarterNote":1.5,"denominator":true})"},
        DocumentCase{"SongFieldsWrong",
                     R"({"songDataModel":{"ID":"7","name":3,"version":null,"maxBPM":"x",)"
                     R"("speedPerStar":5,"type":"Hot"}})"},
        DocumentCase{"IntegersOutOfRange",
                     R"({"tickPerQuarterNote":4294967296,"denominator":-2147483649,)"
                     R"("songDataModel":{"ID":18446744073709551615}})"},
        DocumentCase{"TileItemsOfWrongType", R"({"titledata":[null,3,"tile",[]]})"},
        DocumentCase{"TileFieldsWrong",
                     R"({"titledata":[{"notes":"none","type":"7","startTime":[],"score":{}}]})"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RecordJson, UnknownKeysAreIgnoredAndKnownOnesStillRead) {
    // The unknown key holds nested values, so the reader has to skip a whole subtree to find
    // nodeID behind it.
    const auto read = ReadRecord<NoteData>(R"({"extra":{"deep":[1,2]},"nodeID":64,"volume":1})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->nodeID, 64);
    EXPECT_EQ(read->volume, 1.0f) << "an integer is a valid float";
}

TEST(RecordJson, TextThatIsNotAnObjectIsRefusedWithAReason) {
    // Covers empty text, documents that are not objects, a cut one, a number beyond the range of a
    // double and bytes that are not UTF-8.
    for (const char* text : {"", "[1,2]", "42", "{\"a\":", "{\"BPM\":1e999}", "\xff\xfe{}"}) {
        // Declared inside the loop, so a reason left from the previous text cannot satisfy the
        // check.
        std::string error;
        std::optional<SongTileData> read;
        ASSERT_NO_THROW(read = ReadRecord<SongTileData>(text, &error)) << text;
        EXPECT_FALSE(read.has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// A reader that calls itself for each bracket could run out of stack on 100,000 levels.
TEST(RecordJson, DeepNestingDoesNotCrash) {
    const std::string text =
        "{\"titledata\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::optional<SongTileData> read;
    ASSERT_NO_THROW(read = ReadRecord<SongTileData>(text));
    ASSERT_TRUE(read.has_value());
    // The outermost bracket is the tile list. Its one item is again a list and not an object, so
    // it reads as one default tile.
    ASSERT_EQ(read->titledata.size(), 1u);
    EXPECT_EQ(read->titledata[0], TileData{});
}

TEST(RecordJson, InvalidUtf8InAStringIsReplacedNotThrown) {
    SongDataModel song;
    song.name = "bad \xff byte";
    std::string text;
    ASSERT_NO_THROW(text = WriteRecord(song));
    const auto read = ReadRecord<SongDataModel>(text);
    ASSERT_TRUE(read.has_value());
    // The single bad byte becomes U+FFFD, three bytes in UTF-8. The name that comes back therefore
    // differs from the one written.
    EXPECT_EQ(read->name, "bad \xEF\xBF\xBD byte");
}

TEST(RecordJson, LevelRoundTrip) {
    LevelDataModel level;
    level.songData = std::make_shared<SongDataModel>(SampleSong());
    // The two note lists differ in length and content, so reading one into the other's field would
    // be noticed.
    level.playbackData = {{0.0f, 48, 1.0f, 960, 0, 0.5f}, {0.5f, 52, 0.5f, 480, 480, 0.25f}};
    level.noteData = {{0.0f, 64, 0.5f, 480, 0, 0.75f}};
    level.BPM = 120.0f;
    level.tickPerQuarterNote = 480;
    level.denominator = 2;
    const auto read = ReadRecord<LevelDataModel>(WriteRecord(level));
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->songData);
    EXPECT_EQ(*read->songData, *level.songData);
    EXPECT_EQ(read->playbackData, level.playbackData);
    EXPECT_EQ(read->noteData, level.noteData);
    EXPECT_EQ(read->BPM, 120.0f);
    EXPECT_EQ(read->tickPerQuarterNote, 480);
    EXPECT_EQ(read->denominator, 2);
}

// A song in a group and the same song in allSongs must be one object after reading, so that a
// change made through one list is seen in the other.
TEST(RecordJson, CatalogueGroupsShareTheRecordsOfAllSongs) {
    StoreDataModel store;
    store.version = 5;
    // The sample's type is New, so both songs get another type and listNewSongs is expected to
    // stay empty.
    auto normal = std::make_shared<SongDataModel>(SampleSong());
    normal->type = SongItemType::Normal;
    auto hot = std::make_shared<SongDataModel>(SampleSong());
    hot->ID = 8;
    hot->type = SongItemType::Hot;
    store.listAllSongs = {normal};
    store.listHotSongs = {hot};
    store.allSongs = {normal, hot};

    const auto read = ReadRecord<StoreDataModel>(WriteRecord(store));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->version, 5);
    ASSERT_EQ(read->allSongs.size(), 2u);
    ASSERT_EQ(read->listAllSongs.size(), 1u);
    ASSERT_EQ(read->listHotSongs.size(), 1u);
    EXPECT_TRUE(read->listNewSongs.empty());
    // Comparing shared pointers compares addresses; a second record with equal fields would fail.
    EXPECT_EQ(read->listAllSongs[0], read->allSongs[0]) << "same record, not a copy";
    EXPECT_EQ(read->listHotSongs[0], read->allSongs[1]);
    EXPECT_EQ(read->listHotSongs[0]->ID, 8);
    EXPECT_EQ(read->GetSongDataModelById(7), read->allSongs[0]);
}

// Draws from the caller's generator and moves it on, so calls in a row give different bundles. An
// added draw changes all later rounds of the tests that use it.
SongTileData RandomBundle(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
    std::uniform_int_distribution<int> exponent(-140, 120);
    // Scales a number between -2 and 2 by a power of two from -140 to 120. The result stays below
    // 2^121 and so is finite, while the lowest powers give subnormal floats.
    const auto anyFloat = [&] { return std::ldexp(unit(random), exponent(random)); };
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>(SampleSong());
    // Either an empty name or one with an accented letter, quotes, a line break, a tab and a
    // control character, which need different treatment when written.
    bundle.songDataModel->name = random() % 2 ? "Ode \xC3\xA0 \"joie\"\n\t\x01" : "";
    bundle.songDataModel->speedPerStar = {anyFloat(), anyFloat()};
    bundle.BPM = anyFloat();
    // The generator gives 32 unsigned bits, so about half of the results are negative as an int.
    bundle.tickPerQuarterNote = static_cast<int>(random());
    bundle.denominator = -static_cast<int>(random() % 1000);
    for (int i = static_cast<int>(random() % 12); i > 0; --i) {
        TileData tile;
        tile.type = static_cast<TileType>(random() % 11);
        tile.startTime = anyFloat();
        // Every third tile gets a negative zero, whose sign must survive.
        tile.soundDelay = i % 3 == 0 ? -0.0f : anyFloat();
        tile.durationInTicks = static_cast<int>(random());
        for (int n = static_cast<int>(random() % 3); n > 0; --n) {
            tile.notes.push_back(
                {anyFloat(), static_cast<int>(random() % 128), anyFloat(), 0, 1, anyFloat()});
        }
        bundle.titledata.push_back(tile);
    }
    return bundle;
}

// The object form holds the same values as the text: a record through it, and the text
// through the JSON library's own parser, come back as the record.
TEST(RecordJsonText, TheObjectFormAgreesWithTheText) {
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        const SongTileData bundle = RandomBundle(random);
        const std::string text = WriteRecord(bundle);
        SongTileData throughObject;
        FromJson(ToJson(bundle), throughObject);
        ASSERT_EQ(WriteRecord(throughObject), text) << "round " << round;
        const auto parsed = ReadThroughObjects<SongTileData>(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        ASSERT_EQ(WriteRecord(*parsed), text) << "round " << round;
    }
    StoreDataModel store;
    // The null entry is written as a song of defaults. After reading it is a real record, yet the
    // text stays the same.
    store.allSongs = {std::make_shared<SongDataModel>(SampleSong()), nullptr};
    StoreDataModel storeBack;
    FromJson(ToJson(store), storeBack);
    EXPECT_EQ(WriteRecord(storeBack), WriteRecord(store));
    EXPECT_EQ(ToJson(store)["allSongs"][1], ToJson(SongDataModel{})) << "an absent song";
}

// Packaged bundles and caches depend on this text to the byte, floats above all.
TEST(RecordJsonText, FloatsKeepTheirWrittenForm) {
    TileData tile;
    tile.soundDelay = 0.1f;
    tile.startTime = 16777216.0f;
    tile.startTimeInTicks = -0.0f;
    tile.duration = std::numeric_limits<float>::denorm_min();
    tile.notes = {{std::numeric_limits<float>::max(), 1, 1.0f, 2, 3,
                   std::numeric_limits<float>::quiet_NaN()}};
    EXPECT_EQ(WriteRecord(tile),
              R"({"notes":[{"timeAppear":3.4028235e+38,"nodeID":1,"duration":1.0,)"
              R"("durationInTick":2,"tickAppear":3,"volume":null}],"type":0,"subType":1,)"
              R"("soundDelay":0.1,"startTime":1.6777216e+07,"startTimeInTicks":-0.0,)"
              R"("durationInTicks":0,"duration":1e-45,"score":0})");
}

// Grammar corners where a hand-written reader could part from the object form's parser.
TEST(RecordJsonText, AcceptsAndRefusesWhatTheObjectFormDoes) {
    // The table states no expected results, just texts on which both readers must agree. It goes
    // through byte order marks, text after the end, number forms and limits, commas, escapes with
    // surrogates, and broken UTF-8. For instance \xC0\xAF is an overlong "/", \xED\xA0\x80 an
    // encoded surrogate, and \xF4\x90\x80\x80 lies past U+10FFFF. A new corner case needs just one
    // more line.
    const std::vector<std::string> documents = {
        "{}",
        " \t\r\n{ } \n",
        "\xEF\xBB\xBF{}",
        "\xEF\xBB{}",
        "{}x",
        "{}{}",
        "",
        "{",
        "}",
        R"({"BPM":01})",
        R"({"BPM":1.})",
        R"({"BPM":.5})",
        R"({"BPM":-})",
        R"({"BPM":1e})",
        R"({"BPM":1e+2})",
        R"({"BPM":-0})",
        R"({"BPM":-0.0})",
        R"({"BPM":+1})",
        R"({"BPM":1E-2})",
        R"({"BPM":1e39})",
        R"({"BPM":-1e39})",
        R"({"BPM":1e-50})",
        R"({"BPM":1e-45})",
        R"({"BPM":3.4028235e38})",
        R"({"BPM":99999999999999999999})",
        R"({"BPM":-9223372036854775809})",
        R"({"denominator":9223372036854775807})",
        R"({"denominator":-2147483648})",
        R"({"denominator":2147483648})",
        R"({"denominator":1e2})",
        R"({"denominator":-0})",
        R"({"titledata":[1,]})",
        R"({"titledata":[,1]})",
        R"({"BPM":1,})",
        R"({,})",
        R"({"BPM" 1})",
        R"({"BPM":1 "x":2})",
        R"({BPM:1})",
        R"({'BPM':1})",
        R"({"BPM":tru})",
        R"({"BPM":nul})",
        R"({"BPM":truex})",
        R"({"BPM":NaN})",
        R"({"BPM":Infinity})",
        R"({"songDataModel":{"name":"\x"}})",
        R"({"songDataModel":{"name":"\u00e9\/\b\f\n\r\t\"\\"}})",
        R"({"songDataModel":{"name":"\ud800"}})",
        R"({"songDataModel":{"name":"\udc00x"}})",
        R"({"songDataModel":{"name":"\ud83d\ude00"}})",
        R"({"songDataModel":{"name":"\ud83d\u0041"}})",
        R"({"songDataModel":{"name":"\u00"}})",
        R"({"songDataModel":{"name":"\u0000"}})",
        "{\"songDataModel\":{\"name\":\"\x01\"}}",
        "{\"songDataModel\":{\"name\":\"\x7F\"}}",
        "{\"songDataModel\":{\"name\":\"\xC3\xA9\"}}",
        "{\"songDataModel\":{\"name\":\"\xC0\xAF\"}}",
        "{\"songDataModel\":{\"name\":\"\xED\xA0\x80\"}}",
        "{\"songDataModel\":{\"name\":\"\xF4\x90\x80\x80\"}}",
        "{\"songDataModel\":{\"name\":\"\xF0\x9F\x8E\xB9\"}}",
        "{\"songDataModel\":{\"name\":\"\xE2\x99\"}}",
        "{\"songDataModel\":{\"name\":\"abc",
        R"({"x":[[[{"a":[{}]}]]],"y":{"z":{"w":[null,true,false,"s",-1.5e3]}}})",
        R"({"x":[[[{"a":[{}]}]],"y":1})",
        R"({"x":{"a" 1}})",
        R"({"x":{"a":1,}})",
        R"({"x":[1 2]})",
        R"({"titledata":[{"notes":[{"nodeID":1e2,"tickAppear":7}],"type":3,"subType":10}]})",
        R"({"titledata":[{"notes":[{"timeAppear":1,"volume":-0}]},{"notes":{}},[]]})",
        R"({"songDataModel":{"speedPerStar":[1,"a",null,2.5,[3]]},"songDataModel":{"ID":4}})",
        R"({"titledata":[{"score":1}],"titledata":[]})",
        R"([1])",
        R"("text")",
        R"(null)",
        R"(12)",
    };
    for (const std::string& text : documents) {
        SCOPED_TRACE(text);
        ExpectSameReading(text);
    }
}

// A key given twice: the object form keeps only the last value, so a later value of the
// wrong type empties the field again instead of leaving the first value in place.
TEST(RecordJsonText, RepeatedKeyKeepsOnlyItsLastValue) {
    struct Case {
        const char* text;
        float bpm;
        std::size_t tiles;
        TileType subType;  // of the first tile, when there is one
    };
    // Traced: "BPM":1 and then "x" gives 0, not 1. A subType of 9 followed by null goes back to
    // Normal, and 9 followed by 10 gives Big even with another key between them.
    const Case cases[] = {
        {R"({"BPM":1,"BPM":"x"})", 0.0f, 0, TileType::Normal},
        {R"({"BPM":1,"BPM":2})", 2.0f, 0, TileType::Normal},
        {R"({"titledata":[{"score":1}],"titledata":5})", 0.0f, 0, TileType::Normal},
        // A fresh tile's subType is Normal, not zero.
        {R"({"titledata":[{"subType":9,"subType":null}]})", 0.0f, 1, TileType::Normal},
        {R"({"titledata":[{"subType":9,"type":3,"subType":10}]})", 0.0f, 1, TileType::Big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = ReadRecord<SongTileData>(c.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->BPM, c.bpm);
        // Stops on a wrong count, so that the first tile is read only when it exists.
        ASSERT_EQ(read->titledata.size(), c.tiles);
        if (c.tiles > 0) {
            EXPECT_EQ(read->titledata[0].subType, c.subType);
        }
        ExpectSameReading(c.text);
    }
    // The same rule one level down: ID goes from 3 to a string, and speedPerStar from two items to
    // an object. Both end at their defaults, so the whole song equals a new one.
    const auto song = ReadRecord<SongTileData>(
        R"({"songDataModel":{"ID":3,"speedPerStar":[1,2],"ID":"x","speedPerStar":{}}})");
    ASSERT_TRUE(song.has_value());
    EXPECT_EQ(*song->songDataModel, SongDataModel{});
}

// The object form's parser stops at a NUL byte, so a file padded with zeros after its
// document reads as that document; a NUL inside the document is still refused.
TEST(RecordJsonText, ANulByteAfterTheDocumentEndsTheText) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes inside the strings; a plain literal turned into a string
    // would end at the first one.
    for (const std::string& text :
         {"{\"BPM\":2}\0"s, "{\"BPM\":2} \0\0\0"s, "{\"BPM\":2}\0junk"s}) {
        const auto read = ReadRecord<SongTileData>(text);
        // Prints the length, because a NUL in the text would make the message hard to read.
        ASSERT_TRUE(read.has_value()) << text.size();
        EXPECT_EQ(read->BPM, 2.0f);
        ExpectSameReading(text);
    }
    // A NUL before the document, between a value and the closing brace, and inside a key. In none
    // of these has a complete document been read before it.
    for (const std::string& text : {"\0{}"s, "{\"BPM\":2\0}"s, "{\"BPM\0\":2}"s}) {
        EXPECT_FALSE(ReadRecord<SongTileData>(text).has_value()) << text.size();
        ExpectSameReading(text);
    }
}

// Damaged copies of real bundles: byte changes, cuts and insertions of JSON's own characters.
TEST(RecordJsonText, AgreesWithTheObjectFormOnDamagedBundles) {
    std::mt19937 random(17);
    // Mostly characters with a meaning in JSON, so an edit tends to change the structure. The last
    // few are a control character, DEL and bytes that can break UTF-8.
    const std::string alphabet = "{}[]\":,.-+eE0123456789tfnul \t\n\\/\x01\x7F\xC3\xA9\xFF";
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = WriteRecord(RandomBundle(random));
        // One to three edits per text. Each removes at most 4 characters, far fewer than the
        // shortest bundle has, so the text does not become empty and text.size() is usable as a
        // divisor below.
        for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
            // May equal the length, which is a valid place to insert but not to overwrite; hence
            // the check in the first case.
            const std::size_t at = random() % (text.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 4) {
                case 0:
                    if (at < text.size()) {
                        text[at] = c;
                    }
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                case 2:
                    text.erase(std::min(at, text.size()), 1 + random() % 4);
                    break;
                default:
                    // Copies up to 11 characters from elsewhere in the text, which can repeat
                    // keys, brackets or parts of numbers. substr returns a new string, so
                    // inserting it into its own source is fine.
                    text.insert(at, text.substr(random() % text.size(), random() % 12));
                    break;
            }
        }
        // A fatal failure inside the helper leaves only the helper. Comparing the state before and
        // after stops the test at the first round that disagrees and prints its number.
        const bool before = HasFailure();
        ExpectSameReading(text);
        ASSERT_EQ(HasFailure(), before) << "round " << round;
        // Counts the refused texts for the two limits below: if nearly all or nearly none of the
        // 3000 were refused, the comparison would say little about one of the two outcomes.
        refused += ReadRecord<SongTileData>(text).has_value() ? 0 : 1;
    }
    EXPECT_GT(refused, 300) << "the damage should break many documents";
    EXPECT_LT(refused, 2900) << "and leave many readable";
}

}  // namespace
}  // namespace vandor::keyfall
