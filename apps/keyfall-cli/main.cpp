/*
 * Registers the subcommands on one CLI::App and hands it, with the arguments, to RunTool, whose
 * result becomes the exit status. Builds that define KEYFALL_CLI_NO_PREVIEW go without the preview
 * command.
 */
#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"keyfall-cli: song checks, simulated runs and offline renders without a window"};
    // Exactly one subcommand must be given; a bare call is a command line error.
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 done, 1 a file could not be read, used or written, 2 the command line "
        "is wrong.");
    vandor::cli::AddTilesCommand(app);
    vandor::cli::AddSimulateCommand(app);
    vandor::cli::AddRenderCommand(app);
    vandor::cli::AddDataCommand(app);
    vandor::cli::AddLatencyCommand(app);
    vandor::cli::AddSongCommand(app);
    vandor::cli::AddImportCommand(app);
#ifndef KEYFALL_CLI_NO_PREVIEW
    vandor::cli::AddPreviewCommand(app);
#endif
    vandor::cli::AddAddSongCommand(app);
    return vandor::cli::RunTool(app, argc, argv);
}
