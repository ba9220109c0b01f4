#include <CLI/CLI.hpp>

#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"keyfall-cli: song checks, simulated runs and offline renders without a window"};
    app.require_subcommand(1);
    vandor::cli::AddTilesCommand(app);
    vandor::cli::AddSimulateCommand(app);
    vandor::cli::AddRenderCommand(app);
    vandor::cli::AddDataCommand(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
