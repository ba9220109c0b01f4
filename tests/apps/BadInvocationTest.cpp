/*
 * Runs the command-line tool with wrong arguments and unusable files, and checks its exit code,
 * its error text and what it leaves on disk. A table of mistakes is crossed with the commands
 * tiles, simulate and render, and each pair becomes one parameterized test. The fixture lays out
 * the input files before each test; the table names them through a placeholder that is filled in
 * when the test runs, since the folder belongs to the fixture. The plain tests at the end cover
 * output paths, configuration files and help.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "CaseName.h"
#include "CliTestSupport.h"
#include "loading/MidiWriter.h"

namespace vandor::cli {
namespace {

namespace fs = std::filesystem;

// Exit codes: 1 when a named file cannot be used, 2 when the command line itself is wrong.
constexpr int kFileProblem = 1;
constexpr int kUsage = 2;

// Four quarter notes over a bass note on each beat: quick to simulate and render.
std::vector<std::uint8_t> TinySong() {
    // 500000 microseconds a quarter note is 120 BPM. At 480 ticks a quarter the notes start at 0,
    // 480, 960 and 1440 and last 460, so each ends 20 ticks before the next.
    keyfall::MidiTrackSpec accompaniment{{}, 500000, std::make_pair(4, 2)};
    keyfall::MidiTrackSpec melody;
    for (std::uint32_t beat = 0; beat < 4; ++beat) {
        accompaniment.notes.push_back({beat * 480, 460, 48, 80});
        melody.notes.push_back({beat * 480, 460, 60 + static_cast<int>(beat), 100});
    }
    return keyfall::WriteMidiFile({accompaniment, melody}, 480);
}

// The same song with a tempo of one microsecond a quarter note: no run could be played.
std::vector<std::uint8_t> TooFastSong() {
    // A minute has 60000000 microseconds, so a quarter note of 1 gives the BPM 60000000 quoted in
    // the table's message.
    keyfall::MidiTrackSpec accompaniment{{{0, 460, 48, 80}}, 1, std::make_pair(4, 2)};
    keyfall::MidiTrackSpec melody{{{0, 460, 60, 100}}, std::nullopt, std::nullopt};
    return keyfall::WriteMidiFile({accompaniment, melody}, 480);
}

// The scratch folder every case runs in: a song, a text file, a named pipe.
struct Scratch : CliFixture {
    void SetUp() override {
        CliFixture::SetUp();
        Write("song.mid", TinySong());
        Write("fast.mid", TooFastSong());
        const std::string text = "just some words\n";
        Write("notes.txt", {text.begin(), text.end()});
        // Opening a pipe normally blocks until its other end is opened too, so a command that
        // opened it without looking first would hang. A failed assertion here keeps the test body
        // from running.
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    }

    // `arguments` with every "{}" made a path in the scratch folder.
    std::string InFolder(std::string arguments) const {
        const std::string base = folder.string() + "/";
        // The search goes on behind the inserted path, so braces within the path itself are not
        // replaced again.
        for (auto at = arguments.find("{}"); at != std::string::npos;
             at = arguments.find("{}", at + base.size())) {
            arguments.replace(at, 2, base);
        }
        return arguments;
    }
};

struct Mistake {
    const char* name;
    std::string arguments;  // after the command; {} is the scratch folder
    int exitCode;
    // Searched for after the line break is cut off, so a closing $ pins the end of the message;
    // patterns without it leave the rest open.
    const char* message;  // a pattern the one line must match
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Mistake.
void PrintTo(const Mistake& m, std::ostream* out) {
    *out << m.name << " {arguments \"" << m.arguments << "\"; want exit " << m.exitCode << " and /"
         << m.message << "/}";
}

// The same mistakes for every command that reads a song file; render also needs an output.
std::vector<Mistake> Mistakes() {
    // Each row has one thing wrong: the file rows carry a valid 480, the flag rows a good song.
    // 2147483648 is one past the upper limit.
    return {
        {"missing file", "{}absent.mid --tick-per-tile 480", kFileProblem,
         "cannot read .*absent\\.mid: no such file$"},
        {"directory", "{} --tick-per-tile 480", kFileProblem, "cannot read .*: it is a folder$"},
        {"named pipe", "{}pipe --tick-per-tile 480", kFileProblem,
         "cannot read .*pipe: not a regular file"},
        {"not a MIDI file", "{}notes.txt --tick-per-tile 480", kFileProblem,
         "notes\\.txt is not a playable song: "},
        {"a tempo past any song's", "{}fast.mid --tick-per-tile 480", kFileProblem,
         "fast\\.mid is not a playable song: BPM 60000000 is outside 10 to 1000$"},
        {"tick per tile 0", "{}song.mid --tick-per-tile 0", kUsage,
         "--tick-per-tile: 0 is not a whole number from 1 to 2147483647 \\(see --help\\)$"},
        {"tick per tile -5", "{}song.mid --tick-per-tile -5", kUsage,
         "--tick-per-tile: -5 is not a whole number"},
        {"tick per tile abc", "{}song.mid --tick-per-tile abc", kUsage,
         "--tick-per-tile: abc is not a whole number"},
        {"tick per tile too big", "{}song.mid --tick-per-tile 2147483648", kUsage,
         "--tick-per-tile: 2147483648 is not a whole number"},
        {"unknown flag", "{}song.mid --tick-per-tile 480 --loud", kUsage,
         "--loud.*\\(see --help\\)$"},
        {"no song", "--tick-per-tile 480", kUsage, "no song"},
    };
}

struct CommandMistake {
    std::string command;
    Mistake mistake;
};

void PrintTo(const CommandMistake& c, std::ostream* out) {
    *out << c.command << " ";
    PrintTo(c.mistake, out);
}

std::vector<CommandMistake> EveryCommand() {
    std::vector<CommandMistake> cases;
    // Three commands by eleven mistakes make 33 cases. The loop variable is a std::string, so the
    // comparison with "render" compares text, not pointers.
    for (const std::string command : {"tiles", "simulate", "render"}) {
        // A copy, because render's arguments are extended below.
        for (Mistake mistake : Mistakes()) {
            if (command == "render") {
                // The folder "made" does not exist beforehand, so the test can tell whether a
                // failed render created it.
                mistake.arguments += " -o {}made/out.wav";
            }
            cases.push_back({command, mistake});
        }
    }
    return cases;
}

class BadInvocation : public Scratch, public ::testing::WithParamInterface<CommandMistake> {};

TEST_P(BadInvocation, SaysWhatIsWrongInOneLineWithTheKindsExitCode) {
    const CommandMistake& c = GetParam();
    const ToolRun run = RunCli(c.command + " " + InFolder(c.mistake.arguments));
    EXPECT_EQ(run.exitCode, c.mistake.exitCode) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    // Fatal, because the next step cuts the last character as the message's only line break.
    ASSERT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    const std::string line = run.err.substr(0, run.err.size() - 1);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // check.
    EXPECT_EQ(line.rfind("keyfall-cli " + c.command + ": ", 0), 0u) << line;
    EXPECT_TRUE(std::regex_search(line, std::regex(c.mistake.message)))
        << "/" << c.mistake.message << "/ does not match: " << line;
    EXPECT_FALSE(fs::exists(folder / "made")) << "nothing made on a mistake";
}

INSTANTIATE_TEST_SUITE_P(Commands, BadInvocation, ::testing::ValuesIn(EveryCommand()),
                         [](const auto& param) {
                             // Names must be unique within the suite, so the command leads: "tiles
                             // tick per tile -5" becomes TilesTickPerTile5, the minus being
                             // dropped.
                             return tests::CaseName(param.param.command + " " +
                                                    param.param.mistake.name);
                         });

TEST_F(Scratch, AnOutputIntoMissingFoldersMakesThem) {
    for (const std::string command : {"tiles", "render"}) {
        // Each command gets its own folder, so the second one also starts with both levels
        // missing.
        const fs::path target = folder / command / "deep" / "out.file";
        const ToolRun run =
            RunCli(command + " " + InFolder("{}song.mid --tick-per-tile 480 -o ") + Quoted(target));
        EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
        EXPECT_TRUE(fs::is_regular_file(target)) << command;
        EXPECT_GT(fs::file_size(target), 0u) << command;
    }
}

TEST_F(Scratch, AnOutputThatIsNotARegularFileIsRefusedAndLeftAlone) {
    // A device node is never replaced by a regular file.
    const fs::path device = "/dev/null";
    for (const std::string command : {"tiles", "render"}) {
        // A pipe, a folder and a device: three kinds of existing target that are not regular
        // files.
        for (const fs::path& target : {folder / "pipe", folder, device}) {
            const ToolRun run = RunCli(
                command + " " + InFolder("{}song.mid --tick-per-tile 480 -o ") + Quoted(target));
            EXPECT_EQ(run.exitCode, kFileProblem) << command << " -o " << target;
            // A dot matches no line break, so the reason has to fit on the one line.
            EXPECT_TRUE(std::regex_search(
                run.err, std::regex("^keyfall-cli " + command + ": cannot write .*\n$")))
                << run.err;
        }
        // Checked by file type, since a replacement under the same name would still exist.
        EXPECT_TRUE(fs::is_fifo(folder / "pipe")) << command << " replaced the pipe";
        EXPECT_TRUE(fs::is_directory(folder)) << command;
        EXPECT_TRUE(fs::is_character_file(device)) << command << " replaced " << device;
    }
}

TEST_F(Scratch, ANamedConfigurationThatCannotBeUsedFailsInOneLine) {
    struct Case {
        const char* config;
        const char* why;
    };
    for (const std::string command : {"simulate", "render"}) {
        // Holds a placeholder too, so it has to be joined in before InFolder expands the whole
        // string.
        const std::string output = command == "render" ? " -o {}out.wav" : "";
        for (const Case& c : {Case{"absent.json", "cannot read .*absent\\.json: no such file"},
                              Case{"pipe", "cannot read .*pipe: not a regular file"},
                              Case{"notes.txt", "notes\\.txt is not a configuration document: "}}) {
            const ToolRun run = RunCli(
                command + " " +
                InFolder("{}song.mid --tick-per-tile 480" + output + " --config {}" + c.config));
            EXPECT_EQ(run.exitCode, kFileProblem) << command << " " << c.config << ": " << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            // The line break is still in the text here, and these patterns do not anchor the end.
            EXPECT_TRUE(std::regex_search(run.err, std::regex(c.why))) << run.err;
        }
    }
}

// No song is given, which without --help is a usage mistake; here the text goes to standard
// output, the error stream stays empty and the exit code is 0.
TEST_F(Scratch, HelpIsNoMistake) {
    for (const std::string command : {"tiles", "simulate", "render"}) {
        const ToolRun run = RunCli(command + " --help");
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_NE(run.out.find("--tick-per-tile"), std::string::npos) << command;
        EXPECT_TRUE(run.err.empty()) << command << ": " << run.err;
    }
}

}  // namespace
}  // namespace vandor::cli
