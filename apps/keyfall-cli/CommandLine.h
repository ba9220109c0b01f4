#pragma once

// What every command of the tool shares: its exit codes, its one-line failures, the reading
// of input files and the checks on an output path and on numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "data/GameConfigModel.h"
#include "platform/Resources.h"

namespace vandor::cli {

// The same kind of mistake ends every command with the same code.
inline constexpr int kExitFileProblem = 1;  // a file cannot be read, used or written
inline constexpr int kExitUsage = 2;        // the command line itself is wrong

// Prints "keyfall-cli <command>: <message>" on standard error; the command goes on.
void Say(std::string_view command, const std::string& message);
// The same, and ends the command.
[[noreturn]] void Fail(std::string_view command, const std::string& message,
                       int code = kExitFileProblem);

// The whole of an input file, or the command fails with the reader's reason.
std::vector<std::uint8_t> ReadInput(std::string_view command, const std::string& path);
// The same for a song file, whose header and size are checked before it is read in full.
std::vector<std::uint8_t> ReadSongInput(std::string_view command, const std::string& path);

// The configuration document at `path`, or the packaged one when `path` is empty. A named
// document that is missing or damaged fails the command; the packaged one falls back.
keyfall::GameConfigModel LoadConfig(std::string_view command, const std::string& path,
                                    const platform::Resources& packaged);

// Makes ready to write `path`: creates its missing folders, and fails the command when the
// target exists but is not a regular file (a folder, a device, a pipe), so nothing is
// replaced that is not a file. Call once the inputs are good and before the long work.
void PrepareOutput(std::string_view command, const std::string& path);

// A whole number from 1 to 2^31 - 1, said so in one line when it is not.
const CLI::Validator& PositiveWholeNumber();
// A finite number above 0.
const CLI::Validator& PositiveNumber();

// Parses the command line and runs the chosen command. Help prints and exits 0; a mistake in
// the command line is one line and kExitUsage; a failing command returns its own code.
int RunTool(CLI::App& app, int argc, char** argv);

}  // namespace vandor::cli
