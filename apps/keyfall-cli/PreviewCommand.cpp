// keyfall-cli preview: a picture of a song's board, for its author.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <png.h>
#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "SongInput.h"
#include "SongPreview.h"
#include "authoring/PlayableSongFile.h"
#include "engine/core/Log.h"
#include "gameplay/rules/RunSpeed.h"
#include "simulation/BundleFromMidi.h"

namespace vandor::cli {

namespace {

// Draws a song's board into a PNG file and prints its size, opening speed and star thresholds.
// RunPreview reads the input, lets MakePlayableSong settle the song bytes and the ticks per tile,
// converts them to a bundle, and draws that bundle with its star marks before WritePng stores the
// pixels. From MakePlayableSong on, its tick value counts and not the option's, because an
// imported file may get its own. A tickPerTile or maxBpm of zero means that the user gave none.
struct PreviewOptions {
    std::string songPath;
    std::string outputPath;
    int tickPerTile = 0;
    float maxBpm = 0.0f;
};

constexpr std::string_view kCommand = "preview";

// Uses libpng's simplified API, which wants the structure zeroed and its version set before the
// call. The result only tells success from failure; libpng's own message is dropped.
bool WritePng(const std::string& path, const PreviewImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The first 0 says the data is 8-bit already, the second that rows follow each other without
    // padding, and the null that there is no colour map. So rgba must hold width * height * 4
    // bytes, top row first: a picture 400 pixels wide takes 1600 bytes a row.
    const bool written =
        png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

void RunPreview(const PreviewOptions& options) {
    engine::Log::SetConsoleEnabled(false);
    const auto bytes = ReadInput(kCommand, options.songPath);
    const keyfall::authoring::PlayableSongFile playable =
        MakePlayableSong(kCommand, options.songPath, bytes, options.tickPerTile);
    if (!playable.choice.empty()) {
        Say(kCommand, playable.choice);
    }
    keyfall::SongFileSettings settings;
    // Conversion, drawing and the printed speed have to share this one value, or the tiles would
    // be cut at one length and drawn at another.
    settings.tickPerTile = playable.tickPerTile;
    settings.maxBPM = options.maxBpm;
    const keyfall::simulation::SongFromMidi song =
        ConvertSong(kCommand, options.songPath, playable.bytes, settings);
    // Checked before PrepareOutput, so a song without tiles leaves the output path untouched.
    if (song.bundle.titledata.empty()) {
        Fail(kCommand, options.songPath + " is not a playable song: it has no tiles at tick " +
                           "per tile " + std::to_string(playable.tickPerTile));
    }
    // Gets the same top tempo as the conversion above, so the marks and the song are worked out
    // under one cap.
    const std::vector<StarMark> stars = StarMarks(song.bundle, options.maxBpm);
    const PreviewImage image = DrawSongPreview(song.bundle, playable.tickPerTile, stars);
    PrepareOutput(kCommand, options.outputPath);
    if (!WritePng(options.outputPath, image)) {
        Fail(kCommand, "cannot write " + options.outputPath);
    }
    const float tilesPerSecond =
        keyfall::TilesPerSecond(song.bundle.BPM, song.bundle.tickPerQuarterNote,
                                song.bundle.denominator, playable.tickPerTile);
    std::cout << fmt::format(
        "{}: {} x {} pixels, {} tiles, {:.0f} BPM ({:.2f} tiles/s) at the "
        "start\n",
        options.outputPath, image.width, image.height, song.bundle.titledata.size(),
        song.bundle.BPM, tilesPerSecond);
    for (std::size_t s = 0; s < stars.size(); ++s) {
        std::cout << fmt::format("  star {}: after {} tiles, {:.0f} BPM\n", s + 1,
                                 stars[s].tileIndex, stars[s].bpm);
    }
    // Fewer than five marks means the rest lie beyond the tiles drawn: with two marks the line
    // reads "stars 3 to 5".
    if (stars.size() < 5) {
        std::cout << fmt::format("  stars {} to 5 come on a second pass of the song\n",
                                 stars.size() + 1);
    }
}

}  // namespace

void AddPreviewCommand(CLI::App& app) {
    auto options = std::make_shared<PreviewOptions>();
    CLI::App* command = app.add_subcommand(
        "preview",
        "Draw a song's board as a PNG picture: the four columns with every tile, long tile, "
        "dual row and big tile from the start (bottom left) on, each star's threshold with the "
        "tempo it brings.");
    command
        ->add_option("song", options->songPath,
                     "a two-track song, or any MIDI file (imported as quick play does)")
        ->required();
    command->add_option("-o,--output", options->outputPath, "the PNG file to write")->required();
    command
        ->add_option("--tick-per-tile", options->tickPerTile,
                     "MIDI ticks of one normal tile of a two-track song (default: a quarter "
                     "note)")
        ->check(PositiveWholeNumber());
    command
        ->add_option("--max-bpm", options->maxBpm,
                     "the song's top tempo (default: its tempo times the fastest star factor)")
        ->check(PositiveNumber());
    // Capturing the pointer by value keeps the bound fields alive after this function returns,
    // until parsing has filled them and the callback runs.
    command->callback([options] { RunPreview(*options); });
}

}  // namespace vandor::cli
