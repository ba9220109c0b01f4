/*
 * Checks the layer rules at two levels. The tree cases write a small repository into a temporary
 * folder, run CheckIncludes over it and compare the complete list of faults. The rules cases hand
 * text straight to LayerRules::Parse and compare its errors, and a last test asks FolderOf about
 * single paths. Both tables are driven by parameters, so a new case is a new entry and needs no
 * new test body.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CaseName.h"
#include "layers/IncludeCheck.h"
#include "layers/LayerRules.h"

namespace vandor::layers {
namespace {

namespace fs = std::filesystem;

// The layers of every fixture tree, lowest first; a case may add lines.
constexpr const char* kRules = R"(# fixture
low:
mid: low      # mid builds on low
high: mid
side: low
mid/files: low
group/a:
group/b: group/a
top: group
tests: high
apps/tool: high
)";

// One repository to judge: files are added to the common ones, extraRules to the end of kRules,
// and faults is the whole expected answer, in order. An empty faults means that the tree keeps to
// its layers.
struct TreeCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> faults;
    std::string extraRules;

    // GoogleTest finds this by argument-dependent lookup and prints the name where it would
    // otherwise dump the bytes of the struct.
    friend void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }
};

// Headers that the cases can include. Their own includes point downwards (mid to low, group/b to
// group/a), so they add no fault to a case. There is none for high or side, so a case that needs
// one brings it along.
const std::vector<std::pair<std::string, std::string>> kLowerFiles = {
    {"src/low/L.h", "#pragma once\n"},
    {"src/mid/M.h", "#pragma once\n#include \"low/L.h\"\n"},
    {"src/mid/files/F.h", "#pragma once\n"},
    {"src/group/a/A.h", "#pragma once\n"},
    {"src/group/b/B.h", "#pragma once\n#include \"group/a/A.h\"\n"},
    {"apps/tool/Tool.h", "#pragma once\n"},
};

// Builds the tree of its parameter before the test body runs and removes it afterwards, so the
// body is left with a single comparison.
class IncludeCheckTest : public ::testing::TestWithParam<TreeCase> {
  protected:
    void SetUp() override {
        // The process id and the case name keep test processes and cases that run side by side out
        // of each other's trees.
        root_ = fs::temp_directory_path() / ("keyfall_layers_" + std::to_string(::getpid()) + "_" +
                                             tests::CaseName(GetParam().name));
        // Clears what an interrupted run may have left under the same name; a stale source file
        // there could add faults that the case does not expect.
        fs::remove_all(root_);
        // kRules ends in a newline, so the extra text starts on a line of its own, as "pending
        // low: side" must.
        Write("src/LAYERS", std::string(kRules) + GetParam().extraRules);
        for (const auto& [path, text] : kLowerFiles) {
            Write(path, text);
        }
        // Comes after the common files, so a case can replace one of them by using the same path.
        for (const auto& [path, text] : GetParam().files) {
            Write(path, text);
        }
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& path, const std::string& text) {
        // An ofstream does not create folders, so without this the write below would fail without
        // a word.
        fs::create_directories((root_ / path).parent_path());
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // CheckIncludes reads it.
        std::ofstream(root_ / path) << text;
    }

    fs::path root_;
};

TEST_P(IncludeCheckTest, NamesEveryIncludeTheLayersDoNotAllow) {
    // Compares whole vectors, so a missing, extra or reordered fault fails the case. The build
    // file case relies on this: the apps/ fault is expected before the one from tests/.
    EXPECT_EQ(CheckIncludes(root_), GetParam().faults);
}

// Line numbers in the faults count blank lines, so the upward include after an empty line is
// expected at 3. "base: mid/files" opens that subfolder alone, and mid/M.h stays refused. A
// pending edge silences the fault for its own pair: low may include side/S.h while mid, in the
// same tree, may not, and a pending edge that no include uses is a fault itself. In the build file
// case, the path inside the comment and the glob over the folder's own sources are expected to
// pass.
INSTANTIATE_TEST_SUITE_P(
    Trees, IncludeCheckTest,
    ::testing::Values(
        TreeCase{"downward includes only", {{"src/high/H.cpp", "#include \"mid/M.h\"\n"}}, {}, ""},
        TreeCase{"an upward include",
                 {{"src/low/L.cpp", "#include \"low/L.h\"\n\n#include \"mid/M.h\"\n"}},
                 {"src/low/L.cpp:3: low may not include \"mid/M.h\" (mid); src/LAYERS lets "
                  "low use: nothing"},
                 ""},
        TreeCase{
            "through the layers between", {{"src/high/H.cpp", "#include \"low/L.h\"\n"}}, {}, ""},
        TreeCase{"sideways",
                 {{"src/side/S.cpp", "#include \"low/L.h\"\n#include \"mid/M.h\"\n"}},
                 {"src/side/S.cpp:2: side may not include \"mid/M.h\" (mid); src/LAYERS lets "
                  "side use: low"},
                 ""},
        TreeCase{"a name for a group of folders",
                 {{"src/top/T.cpp", "#include \"group/b/B.h\"\n#include \"group/a/A.h\"\n"},
                  {"src/group/a/A.cpp", "#  include   \"group/b/B.h\"\n"}},
                 {"src/group/a/A.cpp:1: group/a may not include \"group/b/B.h\" (group/b); "
                  "src/LAYERS lets group/a use: nothing"},
                 ""},
        TreeCase{"a subfolder is a layer apart",
                 {{"src/base/B.cpp", "#include \"mid/files/F.h\"\n#include \"mid/M.h\"\n"}},
                 {"src/base/B.cpp:2: base may not include \"mid/M.h\" (mid); src/LAYERS lets "
                  "base use: mid/files"},
                 "base: mid/files\n"},
        TreeCase{"a test reaching into an app",
                 {{"tests/high/T.cpp",
                   "#include \"high/H.h\"\n#include \"../../apps/tool/Tool.h\"\n"
                   "#include \"Tool.h\"\n"},
                  {"src/high/H.h", "#pragma once\n"}},
                 {"tests/high/T.cpp:2: tests may not include \"../../apps/tool/Tool.h\" "
                  "(apps/tool); src/LAYERS lets tests use: high",
                  "tests/high/T.cpp:3: \"Tool.h\" is no header of the project (outside headers "
                  "take <>)"},
                 ""},
        TreeCase{"test support headers beside and above",
                 {{"tests/Support.h", "#pragma once\n"},
                  {"tests/high/Local.h", "#pragma once\n"},
                  {"tests/high/T.cpp", "#include \"Support.h\"\n#include \"Local.h\"\n"}},
                 {},
                 ""},
        TreeCase{"a folder no line names",
                 {{"src/other/O.h", "#pragma once\n"}, {"src/other/O.cpp", "#include \"O.h\"\n"}},
                 {"src/other/O.cpp: no line of src/LAYERS names the folder src/other"},
                 ""},
        TreeCase{"angle brackets around a project header",
                 {{"src/low/L.cpp", "#include <vector>\n#include <mid/M.h>\n"}},
                 {"src/low/L.cpp:2: low may not include \"mid/M.h\" (mid); src/LAYERS lets low "
                  "use: nothing"},
                 ""},
        TreeCase{
            "a build file compiling another folder's source",
            {{"tests/CMakeLists.txt",
              "add_executable(t high/T.cpp)  # not apps/tool/Tool.cpp\n"
              "target_sources(t PRIVATE ${PROJECT_SOURCE_DIR}/apps/tool/Tool.cpp)\n"
              "file(GLOB more ${CMAKE_CURRENT_SOURCE_DIR}/high/*.cpp)\n"},
             {"apps/CMakeLists.txt", "add_executable(tool \"tool/Main.cpp\" ../src/low/L.cpp)\n"}},
            {"apps/CMakeLists.txt:1: compiles src/low/L.cpp, a source of another folder: link "
             "its library",
             "tests/CMakeLists.txt:2: compiles apps/tool/Tool.cpp, a source of another folder: "
             "link its library"},
            ""},
        TreeCase{"a pending edge in use",
                 {{"src/low/L.cpp", "#include \"side/S.h\"\n"}, {"src/side/S.h", ""}},
                 {},
                 "pending low: side\n"},
        TreeCase{"a pending edge is for its folder alone",
                 {{"src/low/L.cpp", "#include \"side/S.h\"\n"},
                  {"src/side/S.h", ""},
                  {"src/mid/M.cpp", "#include \"side/S.h\"\n"}},
                 {"src/mid/M.cpp:1: mid may not include \"side/S.h\" (side); src/LAYERS lets "
                  "mid use: low"},
                 "pending low: side\n"},
        TreeCase{"a pending edge no longer used",
                 {},
                 {"src/LAYERS: the pending edge low -> side is no longer used: remove its line"},
                 "pending low: side\n"}),
    tests::NamedCase{});

// A rules text and the complete list of errors that it must give; an empty list means sound rules.
struct RulesCase {
    std::string name;
    std::string text;
    std::vector<std::string> errors;

    friend void PrintTo(const RulesCase& c, std::ostream* os) { *os << c.name; }
};

class LayerRulesTest : public ::testing::TestWithParam<RulesCase> {};

TEST_P(LayerRulesTest, RefusesRulesThatCannotBeLayers) {
    // "LAYERS" is passed as the file name, which is why the expected errors begin with it.
    EXPECT_EQ(LayerRules::Parse(GetParam().text, "LAYERS").Errors(), GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LayerRulesTest,
    ::testing::Values(
        RulesCase{"sound rules", "a:\nb: a\n# c: d\n\nc: b a\n", {}},
        RulesCase{"a cycle", "a: c\nb: a\nc: b\n", {"LAYERS:2: cycle a -> c -> b -> a"}},
        RulesCase{
            "an unknown name", "a:\nb: a z\n", {"LAYERS:2: b builds on z, which no line names"}},
        RulesCase{"a folder named twice", "a:\na:\n", {"LAYERS:2: a is named twice"}},
        RulesCase{"a line without a colon",
                  "a b\n",
                  {"LAYERS:1: expected `folder: folders it builds on`"}},
        RulesCase{"a pending edge of an unknown folder",
                  "a:\npending z: a\n",
                  {"LAYERS:2: pending z is a folder no line names"}}),
    tests::NamedCase{});

TEST(LayerRules, AFileBelongsToTheDeepestFolderNamed) {
    const auto rules = LayerRules::Parse("data:\ndata/files:\napps/tool:\n", "LAYERS");
    EXPECT_EQ(rules.FolderOf("src/data/Manager.h"), "data");
    EXPECT_EQ(rules.FolderOf("src/data/files/Store.h"), "data/files");
    // The name data/files matches as far as "files", but the next character is 'y' and not '/', so
    // the answer falls back to data.
    EXPECT_EQ(rules.FolderOf("src/data/filesystem/X.h"), "data");
    EXPECT_EQ(rules.FolderOf("apps/tool/main.cpp"), "apps/tool");
    // No named folder holds src/database, and the shared beginning "data" does not count, so there
    // is no answer.
    EXPECT_EQ(rules.FolderOf("src/database/X.h"), std::nullopt);
}

}  // namespace
}  // namespace vandor::layers
