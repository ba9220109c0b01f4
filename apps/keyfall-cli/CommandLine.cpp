/*
 * Gives the commands one way to report trouble, read inputs, check an output path and validate
 * numbers, and turns the outcome into the process's exit code. A failure prints its line at once
 * and then travels as a CLI::RuntimeError out of the command's callback, through app.parse, to
 * RunTool, which returns its code and prints nothing more. Mistakes that the parser or a validator
 * finds arrive there as other parse errors and are printed then.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "data/DataJson.h"
#include "data/PackagedConfig.h"
#include "engine/core/WholeFile.h"
#include "loading/SongFile.h"

namespace vandor::cli {

namespace fs = std::filesystem;

void Say(std::string_view command, const std::string& message) {
    std::cerr << "keyfall-cli " << command << ": " << message << "\n";
}

void Fail(std::string_view command, const std::string& message, int code) {
    Say(command, message);
    throw CLI::RuntimeError(code);
}

std::vector<std::uint8_t> ReadInput(std::string_view command, const std::string& path) {
    engine::WholeFile file = engine::ReadWholeFile(path);
    if (!file.Ok()) {
        Fail(command, file.error);
    }
    // The move is needed: a member of a local object is not moved on return by itself, so the
    // whole file would be copied.
    return std::move(file.bytes);
}

std::vector<std::uint8_t> ReadSongInput(std::string_view command, const std::string& path) {
    engine::WholeFile file = keyfall::ReadSongFileFromDisk(path);
    // Asked before Ok() so that a file turned down as a song gets its own reason with the path in
    // front, not the plain reading error.
    if (!file.refused.empty()) {
        Fail(command, path + " is not a playable song: " + file.refused);
    }
    if (!file.Ok()) {
        Fail(command, file.error);
    }
    return std::move(file.bytes);
}

keyfall::GameConfigModel LoadConfig(std::string_view command, const std::string& path,
                                    const platform::Resources& packaged) {
    if (path.empty()) {
        return keyfall::LoadPackagedConfig(packaged);
    }
    const auto bytes = ReadInput(command, path);
    std::string error;
    auto config = keyfall::ReadRecord<keyfall::GameConfigModel>(
        std::string(bytes.begin(), bytes.end()), &error);
    if (!config) {
        Fail(command, path + " is not a configuration document: " + error);
    }
    return std::move(*config);
}

void PrepareOutput(std::string_view command, const std::string& path) {
    const fs::path target(path);
    std::error_code error;
    // This overload reports through the error code and does not throw. A missing target simply
    // counts as not existing and goes on to the folder step. Links are followed, so a link to a
    // folder is refused as a folder.
    const fs::file_status status = fs::status(target, error);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            Fail(command, "cannot write " + path + ": " +
                              (fs::is_directory(status) ? "it is a folder"
                                                        : "not a regular file (a device, pipe "
                                                          "or socket)"));
        }
        return;
    }
    // A bare name such as "out.mid" has an empty parent path, which cannot be created; made
    // absolute first, its parent is the current folder. create_directories accepts folders that
    // are already there and sets the error code anew, so the test below sees only its result.
    const fs::path folder = fs::absolute(target, error).parent_path();
    fs::create_directories(folder, error);
    if (error) {
        Fail(command, "cannot write " + path + ": cannot make the folder " + folder.string() +
                          " (" + error.message() + ")");
    }
}

const CLI::Validator& PositiveWholeNumber() {
    static const CLI::Validator validator(
        [](const std::string& text) -> std::string {
            int value = 0;
            // from_chars takes no leading space or plus sign and ignores the locale. "12x" stops
            // at the x, so the end does not match; "3000000000" does not fit an int and comes back
            // as an error. An empty string returned from the check means the value is accepted.
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc{} || end != text.data() + text.size() || value < 1) {
                return text + " is not a whole number from 1 to 2147483647";
            }
            return {};
        },
        "N >= 1");
    return validator;
}

const CLI::Validator& PositiveNumber() {
    static const CLI::Validator validator(
        [](const std::string& text) -> std::string {
            double value = 0.0;
            try {
                // Every failure is folded into 0.0, which the test below refuses. For "1.5x" stod
                // reads 3 of 4 characters, so the value is dropped.
                std::size_t used = 0;
                value = std::stod(text, &used);
                if (used != text.size()) {
                    value = 0.0;
                }
            } catch (const std::exception&) {
                value = 0.0;
            }
            // Written as a negation so that NaN, which compares false with everything, is refused
            // too. stod also reads "inf", hence the second test.
            if (!(value > 0.0) || !std::isfinite(value)) {
                return text + " is not a number above 0";
            }
            return {};
        },
        "X > 0");
    return validator;
}

namespace {

// The chosen command's name for a message, or the tool's own when none was chosen yet.
std::string Who(const CLI::App& app) {
    // Without arguments get_subcommands lists the commands that were parsed, and the loop returns
    // at the first. For "data read" the message therefore names data.
    for (const CLI::App* command : app.get_subcommands()) {
        return "keyfall-cli " + command->get_name();
    }
    return "keyfall-cli";
}

}  // namespace

int RunTool(CLI::App& app, int argc, char** argv) {
    // The order of the handlers matters: the help requests and RuntimeError all derive from
    // ParseError, so a ParseError handler placed first would swallow them and report help as a
    // mistake.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::RuntimeError& failure) {
        // The command said why already.
        return failure.get_exit_code();
    } catch (const CLI::ParseError& mistake) {
        std::cerr << Who(app) << ": " << mistake.what() << " (see --help)\n";
        return kExitUsage;
    }
    return 0;
}

}  // namespace vandor::cli
