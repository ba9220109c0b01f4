// keyfall-cli add-song as a player runs it: the song joins their own catalogue in the data
// folder, and the whole game lists and plays it beside the packaged songs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "loading/MidiWriter.h"

namespace vandor::cli {
namespace {

namespace fs = std::filesystem;

// One piano track of eighth notes over a held bass: not a two-track song of ours.
std::vector<std::uint8_t> PianoFile() {
    keyfall::MidiTrackSpec piano{{}, 500000, std::pair{4, 2}};
    for (std::uint32_t i = 0; i < 64; ++i) {
        piano.notes.push_back({i * 240, 240, 72 + static_cast<int>(i % 6), 100});
        if (i % 4 == 0) {
            piano.notes.push_back({i * 240, 960, 48, 70});
        }
    }
    return keyfall::WriteMidiFile({piano}, 480);
}

struct AddSongCommandTest : CliFixture {
    fs::path data() const { return folder / "data"; }
    fs::path Catalogue() const { return data() / "player_songs" / "catalogue.csv"; }
    ToolRun Add(const fs::path& song, const std::string& more) {
        return RunCli("add-song " + Quoted(song) + " --data " + Quoted(data()) + " " + more);
    }
};

TEST_F(AddSongCommandTest, TheGameListsAndPlaysTheAddedSong) {
    const fs::path song = Write("my tune.mid", PianoFile());
    const ToolRun added = Add(song, "--name \"My Tune\" --author \"A. Player\"");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_NE(added.out.find("imported on the fly"), std::string::npos) << added.out;
    EXPECT_NE(added.out.find("added \"My Tune\" by A. Player as player_my_tune (ID 100001)"),
              std::string::npos)
        << added.out;
    EXPECT_TRUE(fs::is_regular_file(data() / "player_songs" / "player_my_tune.mid"));
    const std::string table = ReadBytes(Catalogue());
    EXPECT_NE(table.find("\n100001,My Tune,A. Player,player:player_my_tune.mid,1,player_my_tune,"
                         "0,0,"),
              std::string::npos)
        << table;

    // The same name again is a second song, not a replacement.
    ASSERT_EQ(Add(song, "--name \"My Tune\"").exitCode, 0);
    EXPECT_NE(ReadBytes(Catalogue()).find("\n100002,My Tune,Me,player:player_my_tune_2.mid,"),
              std::string::npos);

    // From the game's start: the home screen has the row, the run goes through the
    // download cache to the player's file, and the bot wins it.
    const ToolRun played =
        RunCli("simulate --from-start --json --song player_my_tune --data " + Quoted(data()));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_NE(played.out.find("\"song\":\"player_my_tune\""), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("\"result\":\"win\""), std::string::npos) << played.out;
}

TEST_F(AddSongCommandTest, MistakesEndWithOneLineAndChangeNothing) {
    const fs::path song = Write("tune.mid", PianoFile());
    const fs::path text = Write("notes.txt", {'n', 'o', 't', 'e', 's'});
    const struct {
        const char* name;
        fs::path song;
        std::string more;
        int exitCode;
        std::string error;
    } cases[] = {
        {"a comma in the name", song, "--name \"A, B\"", 2,
         "keyfall-cli add-song: --name may not hold a comma, a quote or a line break\n"},
        {"an empty author", song, "--name X --author \"\"", 2,
         "keyfall-cli add-song: --author must be 1 to 60 characters\n"},
        {"not a MIDI file", text, "--name X", 1,
         "keyfall-cli add-song: " + text.string() +
             " is not a playable song: not a two-track song, and it cannot be imported: not a "
             "MIDI file we can read: Not a valid midi file!\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Add(c.song, c.more);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.err, c.error) << c.name;
        EXPECT_FALSE(fs::exists(data() / "player_songs")) << c.name;
    }
}

TEST_F(AddSongCommandTest, ACatalogueThatDoesNotReadIsLeftAsItIs) {
    const std::string damaged = "ID,name\nhalf a line";
    fs::create_directories(Catalogue().parent_path());
    Write("data/player_songs/catalogue.csv",
          std::vector<std::uint8_t>(damaged.begin(), damaged.end()));
    const ToolRun run = Add(Write("tune.mid", PianoFile()), "--name X");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("does not read as a song list; it is left as it is"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(Catalogue()), damaged);
    EXPECT_FALSE(fs::exists(data() / "player_songs" / "player_x.mid"));
}

}  // namespace
}  // namespace vandor::cli
