#pragma once

#include <CLI/CLI.hpp>

namespace vandor::cli {

// Each command adds itself to the tool; its work runs when the command is chosen.
void AddTilesCommand(CLI::App& app);
void AddSimulateCommand(CLI::App& app);
void AddRenderCommand(CLI::App& app);
void AddDataCommand(CLI::App& app);
void AddLatencyCommand(CLI::App& app);
void AddSongCommand(CLI::App& app);
void AddImportCommand(CLI::App& app);
void AddPreviewCommand(CLI::App& app);
void AddAddSongCommand(CLI::App& app);

}  // namespace vandor::cli
