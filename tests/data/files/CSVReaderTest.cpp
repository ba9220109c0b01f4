/*
 * Checks how CSV text is split into records and fields, and how the reader hands them out. The
 * reader calls back once per record with an index and a list of fields; a helper collects those
 * calls so that a table of texts can be compared with the expected records. A separate test pins
 * the reuse of one list across calls, which is why a callback must copy what it wants to keep.
 */
#include "data/files/CSVReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"

namespace vandor::utils {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// Copies each record, because the reader clears its list before the next one. The number of
// records collected so far is the index expected next, so a skipped or repeated index fails here.
Lines Split(std::string_view text) {
    Lines lines;
    CSVReader::LoadFromString(text, [&](int index, const std::vector<std::string>& line) {
        EXPECT_EQ(index, static_cast<int>(lines.size())) << "indices count from 0 in order";
        lines.push_back(line);
    });
    return lines;
}

struct CsvCase {
    std::string name;
    std::string text;
    Lines lines;
};

class CsvSplitting : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvSplitting, GivesTheRecordsAndFields) {
    EXPECT_EQ(Split(GetParam().text), GetParam().lines);
}

// In the first case the comma after b is quoted and stays text, each doubled quote gives one quote
// character, and the last quote of the three closes the field: the record is a and b,"c". Note the
// pair of trailing commas: before a line feed the empty field is kept, at the end of the text it
// is not.
INSTANTIATE_TEST_SUITE_P(
    CSVReader, CsvSplitting,
    ::testing::Values(
        CsvCase{
            "quoted comma and doubled quotes", "a,\"b,\"\"c\"\"\"\nd", {{"a", "b,\"c\""}, {"d"}}},
        CsvCase{"plain fields", "1,two,3", {{"1", "two", "3"}}},
        CsvCase{"final line feed adds no record", "a,b\nc\n", {{"a", "b"}, {"c"}}},
        CsvCase{"trailing comma at the end adds no field", "a,b,", {{"a", "b"}}},
        CsvCase{
            "trailing comma before a line feed keeps its empty field", "a,\nb", {{"a", ""}, {"b"}}},
        CsvCase{"empty line is one empty field", "a\n\nb", {{"a"}, {""}, {"b"}}},
        CsvCase{"carriage returns are dropped", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        CsvCase{"carriage return inside quotes is dropped too", "\"x\r\ny\",z", {{"x\ny", "z"}}},
        CsvCase{
            "last record ends with a carriage return", "a,b\r\nc,d\r", {{"a", "b"}, {"c", "d"}}},
        CsvCase{"line feed inside quotes stays in the field",
                "\"one\ntwo\",3\n4",
                {{"one\ntwo", "3"}, {"4"}}},
        CsvCase{
            "closing quote as the very last character ends the record", "a,\"b\"", {{"a", "b"}}},
        CsvCase{"quote in the middle of a field opens quoting", "ab\"c,d\"e", {{"abc,de"}}},
        CsvCase{"unclosed quote at the end keeps its record", "a,\"b,", {{"a", "b,"}}},
        CsvCase{"opening quote as the last character", "a,\"", {{"a", ""}}},
        CsvCase{"doubled quote reaching the end", "\"a\"\"", {{"a\""}}},
        CsvCase{"letters beyond ASCII", "Tiếng,Việt\nĐà", {{"Tiếng", "Việt"}, {"Đà"}}},
        CsvCase{"empty text", "", {}}),
    tests::NamedCase{});

TEST(CSVReader, HandsOutOneListThatIsClearedAfterEachRecord) {
    const std::vector<std::string>* first = nullptr;
    bool sameList = true;
    CSVReader::LoadFromString("a,b\nc", [&](int index, const std::vector<std::string>& line) {
        if (index == 0) {
            first = &line;
        } else {
            // Only the address is compared here; the first record's contents are already gone by
            // this call.
            sameList = first == &line;
            EXPECT_EQ(line, std::vector<std::string>{"c"}) << "nothing of the first record is left";
        }
    });
    EXPECT_TRUE(sameList);
}

}  // namespace
}  // namespace vandor::utils
