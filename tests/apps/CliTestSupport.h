#pragma once

// Runs the built keyfall-cli as a user would, in a scratch folder per test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "FileBytes.h"

namespace vandor::cli {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

using tests::ReadBytes;

// A path as one shell word.
inline std::string Quoted(const std::filesystem::path& path) {
    std::ostringstream word;
    word << path;
    return word.str();
}

struct CliFixture : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("keyfall-cli-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // keyfall-cli <arguments>, as typed in a shell; output kept apart from errors.
    ToolRun RunCli(const std::string& arguments) {
        return RunTool(Quoted(KEYFALL_CLI_PATH), arguments);
    }

    // `tool` is a shell command ("node web.js"); its output goes to `name`.out and .err.
    ToolRun RunTool(const std::string& tool, const std::string& arguments,
                    const std::string& name = "std") {
        const std::filesystem::path out = folder / (name + ".out");
        const std::filesystem::path err = folder / (name + ".err");
        const std::string command =
            tool + " " + arguments + " > " + Quoted(out) + " 2> " + Quoted(err);
        ToolRun run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadBytes(out);
        run.err = ReadBytes(err);
        return run;
    }
};

}  // namespace vandor::cli
