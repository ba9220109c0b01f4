/*
 * Fills a RenderSettings from the command line, passes it to RenderPianoSamples and turns the
 * returned bool into the exit code, 0 for success and 1 for failure.
 */
#include <thread>

#include <CLI/CLI.hpp>

#include "PianoSampleRenderer.h"

int main(int argc, char** argv) {
    CLI::App app{"keyfall-samples: renders the packaged piano samples from a soundfont"};
    vandor::samples::RenderSettings settings;
    // hardware_concurrency may return 0 when the count is unknown, so the result is held to 1 to
    // 8: 0 gives 1, 16 gives 8.
    settings.jobs =
        static_cast<int>(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    app.add_option("--soundfont", settings.soundfont, "General MIDI soundfont")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--out", settings.outputDirectory, "folder for <key>.ogg")->required();
    app.add_option("--work", settings.workDirectory, "folder for intermediate files")->required();
    app.add_option("--fluidsynth", settings.fluidsynth, "the synthesiser's command");
    app.add_option("--jobs", settings.jobs, "synthesiser processes at once")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    return vandor::samples::RenderPianoSamples(settings) ? 0 : 1;
}
