// Records that exist only here, each given by its field list and nothing else, as the next
// records of the game will be: every number width, and a list longer than 64 fields.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "records/RecordJson.h"

namespace vandor::keyfall {
namespace {

// One field for each number type plus a list of doubles. The zero defaults matter: a field that
// cannot be read is expected to stay zero.
struct Widths {
    float single = 0.0f;
    double wide = 0.0;
    std::int64_t big = 0;
    int small = 0;
    std::vector<double> times;
};

// More than 64, so that tracking fields by bits in a single 64-bit word would not be enough.
constexpr int kLongListSize = 70;

struct LongList {
    int values[kLongListSize] = {};
};

}  // namespace

// A specialization must be declared in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct RecordFields<Widths> {
    // The auto& parameter also accepts a const record, so one list serves both writing and
    // reading. The order of the calls is the order of the keys in the written text.
    static void List(auto& widths, auto& visit) {
        visit("single", widths.single);
        visit("wide", widths.wide);
        visit("big", widths.big);
        visit("small", widths.small);
        visit("times", widths.times);
    }
};

template <>
struct RecordFields<LongList> {
    static void List(auto& list, auto& visit) {
        // Built once and not changed afterwards, so the pointers from c_str() below stay valid
        // after the visit returns.
        static const std::vector<std::string> names = [] {
            std::vector<std::string> all;
            for (int i = 0; i < kLongListSize; ++i) {
                all.push_back("f" + std::to_string(i));
            }
            return all;
        }();
        for (std::size_t i = 0; i < names.size(); ++i) {
            visit(names[i].c_str(), list.values[i]);
        }
    }
};

namespace {

// Compares floats by their bits, because == treats 0.0 and -0.0 as equal and would hide a lost
// sign.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// A separate overload, so that a double is not narrowed to a float before the comparison.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The slower path to the same record: text to JSON value, then value to record. The tests expect
// it to agree with ReadRecord.
template <typename Record>
std::optional<Record> ReadThroughObjects(const std::string& text) {
    const auto json = ParseJson(text);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    Record record{};
    FromJson(*json, record);
    return record;
}

void ExpectSameBits(const Widths& got, const Widths& want) {
    EXPECT_EQ(Bits(got.single), Bits(want.single)) << got.single << " " << want.single;
    EXPECT_EQ(Bits(got.wide), Bits(want.wide)) << got.wide << " " << want.wide;
    EXPECT_EQ(got.big, want.big);
    EXPECT_EQ(got.small, want.small);
    // Stops here on a different length, so the loop cannot index past the end. ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(got.times.size(), want.times.size());
    for (std::size_t i = 0; i < want.times.size(); ++i) {
        EXPECT_EQ(Bits(got.times[i]), Bits(want.times[i])) << "time " << i;
    }
}

// Arguments are in the field order of Widths. Number() with no arguments is the all-zero record,
// used where a value must be rejected.
Widths Number(float single = 0.0f, double wide = 0.0, std::int64_t big = 0, int small = 0,
              std::vector<double> times = {}) {
    return {single, wide, big, small, std::move(times)};
}

// A number that does not fit its field leaves it as it was (zero here).
struct NumberCase {
    const char* text;
    Widths want;
};

TEST(RecordNumbers, EachFieldTakesTheNumbersOfItsWidth) {
    // Some limits traced: 9007199254740993 is 2^53 + 1, which a double cannot hold, so it becomes
    // ...992; 16777217 is 2^24 + 1 and becomes 16777216 as a float. 3.40282356e38 still rounds
    // down to FLT_MAX, but 3.4028236e38 is past the halfway point and is rejected. Integer fields
    // refuse fractions and exponents, even 1e2. A bad list item becomes 0.0 in its place, so the
    // list keeps its length.
    const NumberCase cases[] = {
        // Unix seconds with a fraction: single precision made this 1766499968.
        {R"({"wide":1766500000.75})", Number(0.0f, 1766500000.75)},
        {R"({"single":1766500000.75})", Number(1766499968.0f)},
        {R"({"wide":0.1,"single":0.1})", Number(0.1f, 0.1)},
        {R"({"wide":9007199254740993})", Number(0.0f, 9007199254740992.0)},
        {R"({"wide":5e-324,"single":1e-46})", Number(0.0f, DBL_TRUE_MIN)},
        {R"({"wide":1.7976931348623157e308})", Number(0.0f, DBL_MAX)},
        {R"({"wide":-0.0,"single":-0.0})", Number(-0.0f, -0.0)},
        {R"({"single":16777217})", Number(16777216.0f)},
        // As a double this float's written form lies exactly halfway to the next float.
        {R"({"single":7.038531e-26,"wide":7.038531e-26})",
         Number(std::bit_cast<float>(0x15ae43fdu), 0x1.5c87fbp-84)},
        {R"({"single":-7.038531e-26})", Number(-std::bit_cast<float>(0x15ae43fdu))},
        // Halfway, but written by no float: the tie goes to the even one.
        {R"({"single":0.10000000521540642})", Number(std::bit_cast<float>(0x3dccccceu))},
        {R"({"single":3.40282356e38})", Number(FLT_MAX)},
        {R"({"single":-3.4028235e38})", Number(-FLT_MAX)},
        {R"({"single":3.4028236e38})", Number()},
        {R"({"single":-1e39,"wide":1e39})", Number(0.0f, 1e39)},
        {R"({"big":9223372036854775807,"small":-2147483648})",
         Number(0.0f, 0.0, INT64_MAX, INT32_MIN)},
        {R"({"big":-9223372036854775808,"small":2147483647})",
         Number(0.0f, 0.0, INT64_MIN, INT32_MAX)},
        {R"({"big":9223372036854775808,"small":2147483648})", Number()},
        {R"({"big":1.5,"small":1e2})", Number()},
        {R"({"big":"1","wide":"1","single":true})", Number()},
        {R"({"times":[1766500000.75,"x",-1,1e300]})",
         Number(0.0f, 0.0, 0, 0, {1766500000.75, 0.0, -1.0, 1e300})},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = ReadRecord<Widths>(c.text);
        ASSERT_TRUE(read.has_value());
        ExpectSameBits(*read, c.want);
        const auto objects = ReadThroughObjects<Widths>(c.text);
        ASSERT_TRUE(objects.has_value());
        ExpectSameBits(*objects, c.want);
    }
    std::string error;
    // A number too large even for a double makes the whole document fail, unlike 1e39 in a float
    // field, which leaves just that field at zero.
    EXPECT_FALSE(ReadRecord<Widths>(R"({"wide":1e309})", &error).has_value());
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    EXPECT_FALSE(ReadThroughObjects<Widths>(R"({"wide":1e309})").has_value());
}

TEST(RecordNumbers, EveryWidthRoundTripsBitForBit) {
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937_64 random(29);
    const auto anyDouble = [&] {
        // Starts as NaN so that the loop draws at least once. Infinities and NaN are drawn again
        // because JSON has no numbers for them.
        double value = std::numeric_limits<double>::quiet_NaN();
        while (!std::isfinite(value)) {
            // Draws a random bit pattern and not a random value, which reaches tiny, huge and
            // subnormal numbers alike.
            value = std::bit_cast<double>(random());
        }
        return value;
    };
    const auto anyFloat = [&] {
        float value = std::numeric_limits<float>::quiet_NaN();
        while (!std::isfinite(value)) {
            value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        }
        return value;
    };
    std::vector<Widths> records = {
        Number(FLT_MAX, DBL_MAX, INT64_MAX, INT32_MAX, {DBL_TRUE_MIN, -DBL_MAX, 1766500000.75}),
        Number(-FLT_TRUE_MIN, -0.0, INT64_MIN, INT32_MIN),
    };
    for (int i = 0; i < 2000; ++i) {
        // C++ does not fix the order in which arguments are evaluated, so another compiler may
        // give the draws to other fields. The test compares each record with itself and does not
        // depend on it.
        records.push_back(Number(anyFloat(), anyDouble(), static_cast<std::int64_t>(random()),
                                 static_cast<int>(random()), {anyDouble(), anyDouble()}));
    }
    for (const Widths& record : records) {
        const std::string text = WriteRecord(record);
        SCOPED_TRACE(text);
        const auto read = ReadRecord<Widths>(text);
        ASSERT_TRUE(read.has_value());
        ExpectSameBits(*read, record);
        Widths throughObject;
        FromJson(ToJson(record), throughObject);
        ExpectSameBits(throughObject, record);
        // Stops at the first bad record; otherwise one fault could print thousands of messages.
        if (HasFailure()) {
            break;
        }
    }
}

TEST(RecordNumbers, DoublesAreWrittenInTheirOwnShortestForm) {
    // The float 0.1f must be written as 0.1, not with the digits of its value as a double
    // (0.10000000149...). A whole double keeps ".0", so 123456789.0 does not turn into an integer.
    const Widths record = Number(0.1f, 0.1, 1, 2, {1766500000.75, 1e300, 123456789.0});
    EXPECT_EQ(WriteRecord(record), R"({"single":0.1,"wide":0.1,"big":1,"small":2,)"
                                   R"("times":[1766500000.75,1e+300,123456789.0]})");
}

// The reader tracks repeated keys by their place in the list; the 65th field and on too.
TEST(RecordFieldList, AListLongerThan64FieldsReadsEveryKey) {
    LongList list;
    for (int i = 0; i < kLongListSize; ++i) {
        // A different value for each field (f69 holds 207), so a value read into the wrong place
        // is noticed.
        list.values[i] = i * 3;
    }
    const auto read = ReadRecord<LongList>(WriteRecord(list));
    ASSERT_TRUE(read.has_value());
    for (int i = 0; i < kLongListSize; ++i) {
        EXPECT_EQ(read->values[i], i * 3) << i;
    }
    // The repeated keys lie on both sides of the limit: f63 is the 64th field and f69 the 70th. In
    // the first text both end with a value of the wrong type, in the second f69 ends with 7.
    for (const char* text :
         {R"({"f69":5,"f69":"x","f63":1,"f63":null})", R"({"f69":5,"f68":6,"f69":7,"f64":1})"}) {
        SCOPED_TRACE(text);
        const auto direct = ReadRecord<LongList>(text);
        const auto objects = ReadThroughObjects<LongList>(text);
        ASSERT_TRUE(direct.has_value() && objects.has_value());
        EXPECT_EQ(WriteRecord(*direct), WriteRecord(*objects));
    }
    EXPECT_EQ(ReadRecord<LongList>(R"({"f69":5,"f69":"x"})")->values[69], 0)
        << "only the last value of a key counts";
    EXPECT_EQ(ReadRecord<LongList>(R"({"f69":5,"f68":6,"f69":7})")->values[69], 7);
}

}  // namespace
}  // namespace vandor::keyfall
