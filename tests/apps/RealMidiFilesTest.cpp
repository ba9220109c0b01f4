// Real MIDI files from Debian's packages (installed by scripts/install-deps), as a player
// brings them: none is a two-track song of ours. Each imports, and the perfect bot wins it
// both from the imported song and from the file itself through the simulator's import.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "CliTestSupport.h"

namespace vandor::cli {
namespace {

namespace fs = std::filesystem;

struct RealFile {
    const char* path;
    bool gzipped;
};

// playmidi's examples (gzipped), and a game's multi-instrument music with drums.
const RealFile kRealFiles[] = {
    {"/usr/share/doc/playmidi/examples/bach-invention-01.mid.gz", true},
    {"/usr/share/doc/playmidi/examples/jazz.mid.gz", true},
    {"/usr/share/doc/playmidi/examples/gmstriving.mid.gz", true},
    {"/usr/share/planetblupi/music/music004.mid", false},
    {"/usr/share/planetblupi/music/music007.mid", false},
};

struct RealMidiFiles : CliFixture, ::testing::WithParamInterface<RealFile> {
    // The file as a player would have it, unpacked.
    fs::path Fetch() {
        const RealFile& file = GetParam();
        if (!fs::exists(file.path)) {
            ADD_FAILURE() << file.path << " is missing: scripts/install-deps installs it";
            return {};
        }
        const fs::path local =
            folder / fs::path(file.path).filename().replace_extension(file.gzipped ? "" : ".mid");
        const std::string command = file.gzipped
                                        ? "gzip -dc " + Quoted(file.path) + " > " + Quoted(local)
                                        : "cp " + Quoted(file.path) + " " + Quoted(local);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return local;
    }
};

TEST_P(RealMidiFiles, ImportsAndThePerfectBotWinsIt) {
    const fs::path file = Fetch();
    ASSERT_FALSE(file.empty());

    const fs::path song = folder / "song.mid";
    const ToolRun imported = RunCli("import " + Quoted(file) + " -o " + Quoted(song));
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    std::smatch tile;
    ASSERT_TRUE(std::regex_search(imported.out, tile, std::regex("\ntickPerTile: ([0-9]+)\n")))
        << imported.out;
    const ToolRun played = RunCli("simulate " + Quoted(song) + " --tick-per-tile " + tile[1].str() +
                                  " --bot perfect --json --minutes-played 60");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.out.find("\"result\":\"win\""), std::string::npos) << played.out;
    EXPECT_EQ(played.err, "") << "the imported song is one of ours";

    // The file itself: the simulator imports it on the fly and says what it chose.
    const ToolRun direct =
        RunCli("simulate " + Quoted(file) + " --bot perfect --json --minutes-played 60");
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    EXPECT_NE(direct.err.find("not a two-track song, imported on the fly"), std::string::npos)
        << direct.err;
    EXPECT_NE(direct.err.find("(tickPerTile " + tile[1].str() + " "), std::string::npos)
        << direct.err;
    EXPECT_NE(direct.out.find("\"result\":\"win\""), std::string::npos) << direct.out;
}

INSTANTIATE_TEST_SUITE_P(FromDebianPackages, RealMidiFiles, ::testing::ValuesIn(kRealFiles),
                         [](const ::testing::TestParamInfo<RealFile>& param) {
                             std::string name = fs::path(param.param.path).filename().string();
                             name = name.substr(0, name.find('.'));
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace vandor::cli
