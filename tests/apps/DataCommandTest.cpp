/*
 * Runs `data write` and `data read` through the shell and checks the exit code, both output
 * streams and the bytes left on disk. Protected files are also passed between the tool and
 * FileUtilities in both directions, so the two must agree on one stored form. The password lives
 * in this process's environment, which each command inherits when it starts, so a test has to set
 * or clear it before the run it is meant for.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "backends/common/DiskFileSystem.h"
#include "data/files/FileStoreSettings.h"
#include "data/files/FileUtilities.h"

namespace vandor::cli {
namespace {

namespace fs = std::filesystem;
using utils::FileUtilities;

// keyfall-cli data ... against a data folder of the test's own; the password, when a test
// sets one, goes through the environment as a maintainer would give it.
struct DataFixture : CliFixture {
    // One level below the scratch folder, so the captured output and stdin.txt stay out of the
    // data folder, and a name starting with ../ still lands where the test can look and TearDown
    // cleans up.
    fs::path data = folder / "data";

    // Runs even when an ASSERT leaves the test early, so a password set here can't reach a later
    // test in the same process.
    ~DataFixture() override { ::unsetenv("KEYFALL_DATA_PASSWORD"); }

    // The last argument, 1, replaces an earlier value, which lets one test go from "right" to
    // "wrong".
    void SetPassword(const std::string& password) {
        ::setenv("KEYFALL_DATA_PASSWORD", password.c_str(), 1);
    }
    // Hides the base class's Write, hence the qualified call inside. The input goes to a file
    // first and is redirected from there, so its quotes and newlines never pass through the
    // shell's parsing. `extra` is pasted in unquoted and may hold several options.
    ToolRun Write(const std::string& name, const std::string& input,
                  const std::string& extra = "") {
        const fs::path in = CliFixture::Write("stdin.txt", {input.begin(), input.end()});
        return RunCli("data write " + name + " --data " + Quoted(data) + " " + extra + " < " +
                      Quoted(in));
    }
    ToolRun Read(const std::string& name, const std::string& extra = "") {
        return RunCli("data read " + name + " --data " + Quoted(data) + " " + extra);
    }
};

TEST_F(DataFixture, PlainFilesRoundTripByteForByte) {
    const std::string text = "{\"diamonds\":5,\"name\":\"Đà\"}\n";
    const ToolRun written = Write("user.json", text);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, (data / "user.json").string() + "\n");
    EXPECT_EQ(ReadBytes(data / "user.json"), text);

    const ToolRun read = Read("user.json");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, text);
}

TEST_F(DataFixture, ProtectedFilesAreTheGamesOwnForm) {
    SetPassword("abc1234");
    const ToolRun written = Write("sub/index.json", "[{\"url\":\"x\"}]", "--protected");
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(ReadBytes(data / "sub/index.json").find("url"), std::string::npos);

    // The game reads what the tool wrote, with the setting's salt.
    backends::DiskFileSystem files(data.string());
    const auto password = utils::FileStoreSettings{}.WithPassword("abc1234");
    EXPECT_EQ(FileUtilities::LoadFileWithPassword(files, "sub/index.json", password, false),
              "[{\"url\":\"x\"}]");
    // And the tool reads what the game wrote.
    FileUtilities::SaveFileWithPassword(files, "from the game", "game.txt", password, false);
    // The password set at the top is still in the environment, so the read needs only --protected.
    const ToolRun read = Read("game.txt", "--protected");
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "from the game");
    EXPECT_EQ(read.err.find("abc1234"), std::string::npos);
}

TEST_F(DataFixture, TheSaltAndAPasswordFileCanBeGiven) {
    // The vector of EncryptionHelperTest, computed with the openssl tool.
    const fs::path secret = CliFixture::Write("secret", {'h', 'u', 'n', 't', 'e', 'r', '2', '\n'});
    // An exact match needs fixed inputs: the salt comes from the option and the password from the
    // file, as this test sets none in the environment.
    const ToolRun written = Write("v.json", "{\"name\":\"Xin chào\"}",
                                  "--protected --salt saltsalt --password-file " + Quoted(secret));
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(ReadBytes(data / "v.json"),
              "qnOCWll1++c96QTx50AmiAZRWRT8rv2wk08EKmVattSmr0aAPxtL2PXFYvWDFJy7");
}

TEST_F(DataFixture, FailuresSayWhyAndPrintNothing) {
    ASSERT_EQ(Write("plain.txt", "hello").exitCode, 0);
    SetPassword("right");
    ASSERT_EQ(Write("locked.txt", "secret text", "--protected").exitCode, 0);
    struct Case {
        std::string what;
        std::string arguments;
        std::string message;
    };
    // locked.txt was stored under "right", so changing the password now makes a good file fail for
    // the password alone.
    SetPassword("wrong");
    const std::vector<Case> cases = {
        {"missing file", "data read nothing.txt", "no file"},
        {"wrong password", "data read locked.txt --protected", "not protected with this password"},
        {"plain file read as protected", "data read plain.txt --protected",
         "not protected with this password"},
        {"name outside the folder", "data read ../stdout.txt", "is not a name inside"},
        {"writing outside the folder", "data write ../escape.txt", "cannot write"},
        {"no such data folder", "data read plain.txt --data " + Quoted(folder / "none"),
         "no data folder"},
    };
    for (const auto& [what, arguments, message] : cases) {
        SCOPED_TRACE(what);
        // A case that names its own --data keeps it; the others get the fixture's folder.
        // /dev/null gives the write case an empty input instead of whatever the test runner's
        // stdin is.
        const bool hasData = arguments.find("--data") != std::string::npos;
        const ToolRun run =
            RunCli(arguments + (hasData ? "" : " --data " + Quoted(data)) + " < /dev/null");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    // ../escape.txt taken from the data folder would be this path.
    EXPECT_FALSE(fs::exists(folder / "escape.txt"));

    ::unsetenv("KEYFALL_DATA_PASSWORD");
    // plain.txt exists, so the missing password is what has to stop this read.
    const ToolRun noPassword = Read("plain.txt", "--protected");
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_NE(noPassword.err.find("--protected needs the password"), std::string::npos);
}

}  // namespace
}  // namespace vandor::cli
