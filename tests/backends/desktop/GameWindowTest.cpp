// The game itself in a real window under a virtual X server: what it draws
// during a run, its frame times, and what it says without a display.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "backends/common/DiskResources.h"
#include "backends/common/ShapeRasterizer.h"
#include "backends/common/SkinDescription.h"
#include "backends/desktop/render/PngFile.h"
#include "backends/desktop/render/RenderDriverChoice.h"
#include "backends/headless/HeadlessHost.h"
#include "gameplay/run/ReplayFile.h"
#include "loading/MidiWriter.h"
#include "simulation/BundleFromMidi.h"
#include "simulation/Simulation.h"

namespace vandor::backends::desktop {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome RunCommand(const std::string& command) {
    Outcome outcome;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        outcome.output += buffer;
    }
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

bool HaveVirtualDisplay() {
    return RunCommand("command -v xvfb-run").exitCode == 0;
}

// The game under xvfb-run on a 540x960 screen. Sanitizer reports from the X
// and GL libraries are not ours; leaks there would fail every run.
// Tests run in parallel: each starts its search for a free display number at
// its own place, so two servers never race for the same one.
// `environment` is added to the game's ("-u NAME" to unset one first, then "NAME=value"); without
// `data` the game picks its own data folder.
std::string UnderXvfb(const std::string& arguments, const std::optional<fs::path>& data,
                      const std::string& environment = {}) {
    const int firstDisplay = 100 + static_cast<int>(::getpid() % 800);
    return "xvfb-run -a -n " + std::to_string(firstDisplay) + " -s '-screen 0 540x960x24' env " +
           environment + " ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
           std::string(KEYFALL_GAME) + (data ? " --data-dir " + data->string() : std::string{}) +
           " " + arguments;
}

// Quick play of the packaged sample song (with no song file the whole game starts).
const std::string kSampleSong =
    "--song " KEYFALL_SOURCE_DIR "/assets/midi/sample_ode.mid --tick-per-tile 480";

class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveVirtualDisplay()) {
            GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
        }
        // Named by process, so parallel runs of the suite never share a folder.
        folder_ = fs::temp_directory_path() /
                  ("kf-window-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    engine::Color Swatch(int skin, const std::string& picture) {
        const auto text = resources_.LoadText("InGame/Skin" + std::to_string(skin) + "/" + picture);
        const auto description = ParseSkinDescription(text.value_or(""));
        return description && description->swatch ? *description->swatch : engine::Color{};
    }

    // The data folder's preferences say today's gift was claimed: no daily reward popup
    // sits over the home screen.
    static void ClaimTodaysGift(const fs::path& data) {
        fs::create_directories(data);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ASSERT_NE(localtime_r(&now, &local), nullptr);
        char claimed[32];
        std::strftime(claimed, sizeof claimed, "%Y-%m-%d %H:%M:%S_0", &local);
        std::FILE* file = std::fopen((data / "preferences.json").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "{\"DailyReward\":\"%s\"}", claimed);
        std::fclose(file);
    }

    fs::path folder_;
    DiskResources resources_{KEYFALL_ASSETS_DIR};
};

bool Near(std::uint32_t pixel, engine::Color color, int tolerance) {
    const auto channel = [&](int shift, float value) {
        return std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                        static_cast<int>(value * 255.0f + 0.5f));
    };
    return channel(16, color.r) <= tolerance && channel(8, color.g) <= tolerance &&
           channel(0, color.b) <= tolerance;
}

// A connected patch of tile-coloured pixels.
struct Blob {
    int minX = 1 << 30;
    int maxX = -1;
    int minY = 1 << 30;
    int maxY = -1;
    int pixels = 0;
};

std::vector<Blob> TileBlobs(const PixelImage& image, engine::Color tile) {
    std::vector<int> label(image.pixels.size(), 0);
    std::vector<Blob> blobs;
    std::vector<std::size_t> stack;
    const auto width = static_cast<std::size_t>(image.width);
    for (std::size_t start = 0; start < image.pixels.size(); ++start) {
        if (label[start] != 0 || !Near(image.pixels[start], tile, 24)) {
            continue;
        }
        Blob blob;
        label[start] = static_cast<int>(blobs.size()) + 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t at = stack.back();
            stack.pop_back();
            const auto x = static_cast<int>(at % width);
            const auto y = static_cast<int>(at / width);
            blob.minX = std::min(blob.minX, x);
            blob.maxX = std::max(blob.maxX, x);
            blob.minY = std::min(blob.minY, y);
            blob.maxY = std::max(blob.maxY, y);
            ++blob.pixels;
            const int neighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : neighbours) {
                const int nx = x + d[0];
                const int ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) {
                    continue;
                }
                const auto next = static_cast<std::size_t>(ny * image.width + nx);
                if (label[next] == 0 && Near(image.pixels[next], tile, 24)) {
                    label[next] = label[start];
                    stack.push_back(next);
                }
            }
        }
        blobs.push_back(blob);
    }
    return blobs;
}

// During a run the board shows tiles of the skin's tile colour, each inside
// one column, over the skin's background: with the renderer the game picks (software, on a
// virtual display) and with GL.
TEST_F(GameWindowTest, ScreenshotDuringARunShowsTheSkinsTilesInTheirColumns) {
    const std::string song = std::string(KEYFALL_SOURCE_DIR) + "/assets/midi/sample_ode.mid";
    struct Case {
        int skin;
        std::string renderer;
    };
    for (const auto& [skin, renderer] : {Case{0, ""}, Case{2, ""}, Case{0, "opengl"}}) {
        SCOPED_TRACE(renderer.empty() ? "the game's own renderer" : renderer);
        const fs::path shot = folder_ / ("skin" + std::to_string(skin) + renderer + ".png");
        const std::string chosen = renderer.empty() ? "" : " --renderer " + renderer;
        const Outcome run = RunCommand(
            UnderXvfb("--skin " + std::to_string(skin) + chosen + " --screenshot " + shot.string() +
                          " --after 9 --autoplay " + song + " --tick-per-tile 480",
                      folder_));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string expected = renderer.empty() && !GraphicsDeviceReachable() ? "software"
                                     : renderer.empty()                             ? ""
                                                                                    : renderer;
        EXPECT_NE(run.output.find("renderer: " + expected), std::string::npos) << run.output;
        // The software renderer claims a vsync its presents never wait for: believed, a loop
        // paced by the display would spin a core.
        EXPECT_EQ(run.output.find("renderer: software, vsync"), std::string::npos) << run.output;
        std::string error;
        const auto image = ReadPngFile(shot.string(), &error);
        ASSERT_TRUE(image.has_value()) << error << "\n" << run.output;
        ASSERT_EQ(image->width, 540);
        ASSERT_EQ(image->height, 960);

        const engine::Color tile = Swatch(skin, "NormalNote");
        const float columnWidth = 540.0f / 4.0f;
        int tilesSeen = 0;
        int narrowest = image->width;
        int widest = 0;
        std::vector<bool> columns(4, false);
        for (const Blob& blob : TileBlobs(*image, tile)) {
            // A tile is a tall patch about a column wide; specks of the same
            // colour elsewhere are not tiles.
            const int width = blob.maxX - blob.minX + 1;
            const int height = blob.maxY - blob.minY + 1;
            if (blob.pixels < 4000 || height < 100) {
                continue;
            }
            ++tilesSeen;
            narrowest = std::min(narrowest, width);
            widest = std::max(widest, width);
            EXPECT_GT(width, columnWidth * 0.7f) << "skin " << skin;
            const int column = static_cast<int>((blob.minX + blob.maxX) * 0.5f / columnWidth);
            ASSERT_GE(column, 0);
            ASSERT_LT(column, 4);
            // Inside its column, not across a column edge.
            EXPECT_GE(blob.minX, static_cast<int>(column * columnWidth) - 4) << "skin " << skin;
            EXPECT_LE(blob.maxX, static_cast<int>((column + 1) * columnWidth) + 4)
                << "skin " << skin;
            columns[static_cast<std::size_t>(column)] = true;
        }
        EXPECT_GE(tilesSeen, 2) << "skin " << skin << " shows no tiles";
        // Every column is drawn as wide as the others (the outer ones were 8 pixels wider).
        EXPECT_LE(widest - narrowest, 1) << "skin " << skin;
        EXPECT_GE(std::count(columns.begin(), columns.end(), true), 2) << "skin " << skin;

        // The skin's background shows around them.
        const engine::Color background = Swatch(skin, "ingame_bg");
        std::size_t backgroundPixels = 0;
        for (std::uint32_t pixel : image->pixels) {
            backgroundPixels += Near(pixel, background, 40);
        }
        EXPECT_GT(backgroundPixels, image->pixels.size() / 20) << "skin " << skin;

        // It is copied onto the window unchanged, the right way up: wherever nothing lies
        // over it, each pixel is the backdrop's own.
        const auto text = resources_.LoadText("InGame/Skin" + std::to_string(skin) + "/ingame_bg");
        const auto backdrop = ParseSkinDescription(text.value_or(""));
        ASSERT_TRUE(backdrop.has_value()) << "skin " << skin;
        const PixelImage drawn = RasterizeShape(backdrop->Part({}), 540, 960, {0.5f, 0.5f});
        std::size_t same = 0;
        for (std::size_t i = 0; i < image->pixels.size(); ++i) {
            same += Near(image->pixels[i], engine::Color::Rgb(drawn.pixels[i] & 0xFFFFFFu), 2);
        }
        EXPECT_GT(same, image->pixels.size() / 2) << "skin " << skin;
    }
}

// A file as a player brings it (one piano track, no tile track): quick play imports it,
// says so in one line, and the board shows its tiles.
TEST_F(GameWindowTest, QuickPlayOfAnyMidiFileImportsItAndShowsItsTiles) {
    keyfall::MidiTrackSpec piano{{}, 500000, std::pair{4, 2}};
    for (std::uint32_t i = 0; i < 32; ++i) {
        piano.notes.push_back({i * 480, 480, 72 + static_cast<int>(i % 5), 100});
        piano.notes.push_back({i * 480, 480, 48, 70});
    }
    const fs::path song = folder_ / "piano.mid";
    const auto bytes = keyfall::WriteMidiFile({piano}, 480);
    std::FILE* out = std::fopen(song.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);

    const fs::path shot = folder_ / "imported.png";
    const Outcome run = RunCommand(UnderXvfb(
        "--song " + song.string() + " --screenshot " + shot.string() + " --after 4", folder_));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("piano.mid: not a two-track song, imported on the fly"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("cannot be played"), std::string::npos) << run.output;
    std::string error;
    const auto image = ReadPngFile(shot.string(), &error);
    ASSERT_TRUE(image.has_value()) << error;
    int tiles = 0;
    for (const Blob& blob : TileBlobs(*image, Swatch(0, "NormalNote"))) {
        tiles += blob.pixels >= 4000 ? 1 : 0;
    }
    EXPECT_GE(tiles, 2) << run.output;
}

// The game writes its run (here cut short by the screenshot's exit) as a
// replay the simulator accepts: the same song, tiles and settings.
TEST_F(GameWindowTest, ItsLastRunIsAReplayTheSimulatorPlaysAgain) {
    // Under a name of its own: the packaged sample's tiles are not in play.
    const fs::path song = folder_ / "own_song.mid";
    fs::copy_file(fs::path(KEYFALL_SOURCE_DIR) / "assets" / "midi" / "sample_ode.mid", song);
    const fs::path file = folder_ / "last.json";
    const Outcome run = RunCommand(
        UnderXvfb("--record " + file.string() + " --screenshot " + (folder_ / "shot.png").string() +
                      " --after 9 --autoplay " + song.string() + " --tick-per-tile 480",
                  folder_));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    const auto replay = keyfall::LoadReplayFile(file.string(), &error);
    ASSERT_TRUE(replay.has_value()) << error << "\n" << run.output;
    EXPECT_EQ(replay->song.source, keyfall::ReplaySong::Source::SongFile);
    EXPECT_EQ(fs::path(replay->song.path), fs::absolute(song));
    EXPECT_TRUE(replay->settings.listen);
    EXPECT_EQ(replay->settings.fps, 1000.0f) << "one frame of the replay is one logic frame";
    EXPECT_EQ(replay->settings.screenWidth, 540);
    EXPECT_EQ(replay->settings.screenHeight, 960);
    ASSERT_TRUE(replay->runSeed.has_value());

    const auto bytes = resources_.LoadBytes("midi/sample_ode");
    ASSERT_TRUE(bytes.has_value());
    keyfall::SongFileSettings settings;
    settings.name = "own_song";
    settings.tickPerTile = 480;
    settings.maxBPM = replay->song.maxBpm;
    const auto bundle = keyfall::simulation::BundleFromMidi(*bytes, settings);
    EXPECT_EQ(keyfall::ReplayMismatch(*replay, bundle), std::nullopt);
    headless::HeadlessHost::Options screen;
    screen.screenWidth = replay->settings.screenWidth;
    screen.screenHeight = replay->settings.screenHeight;
    screen.fps = replay->settings.fps;
    headless::HeadlessHost host(screen);
    const auto again = keyfall::simulation::RunSimulation(
        host, bundle, keyfall::simulation::ReplayOptions(*replay));
    EXPECT_TRUE(again.won) << "listen mode plays the whole song";
}

// The player's files land in the data folder: --data-dir, else $XDG_DATA_HOME/keyfall, else
// ~/.local/share/keyfall. A short benchmark run starts the game and closes it.
TEST_F(GameWindowTest, ThePlayersFilesAreKeptInTheDataFolder) {
    struct Case {
        const char* name;
        bool dataDir;
        std::string environment;
        fs::path expected;
    };
    const Case cases[] = {
        {"the --data-dir", true, "XDG_DATA_HOME=" + (folder_ / "unused").string(),
         folder_ / "chosen"},
        {"XDG_DATA_HOME", false, "XDG_DATA_HOME=" + (folder_ / "xdg").string(),
         folder_ / "xdg" / "keyfall"},
        {"the home folder", false, "-u XDG_DATA_HOME HOME=" + (folder_ / "home").string(),
         folder_ / "home" / ".local" / "share" / "keyfall"},
    };
    for (const Case& c : cases) {
        const std::optional<fs::path> data =
            c.dataDir ? std::optional<fs::path>(folder_ / "chosen") : std::nullopt;
        const Outcome run = RunCommand(UnderXvfb("--bench-frames 5", data, c.environment));
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        // The game state counts the start; the player's record is saved on the way out.
        EXPECT_TRUE(fs::exists(c.expected / "gf0gf9h8")) << c.name << "\n" << run.output;
        EXPECT_TRUE(fs::exists(c.expected / "lkh4569")) << c.name << "\n" << run.output;
    }
    EXPECT_FALSE(fs::exists(folder_ / "unused"));
}

// The quick-play start screen shows the player's diamonds as a number beside the diamond icon
// (canvas x 40..104 at the top left; the number is drawn in its blue just right of it).
TEST_F(GameWindowTest, TheDiamondIconHasTheCountBesideIt) {
    const fs::path shot = folder_ / "start.png";
    const Outcome run = RunCommand(UnderXvfb(
        kSampleSong + " --no-sound --screenshot " + shot.string() + " --after 4.5", folder_));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    const auto image = ReadPngFile(shot.string(), &error);
    ASSERT_TRUE(image.has_value()) << error << "\n" << run.output;
    int countPixels = 0;
    for (int y = 18; y < 60; ++y) {
        for (int x = 56; x < 180; ++x) {
            countPixels += Near(image->pixels[static_cast<std::size_t>(y * image->width + x)],
                                engine::Color::Rgb(0x1a9be0), 40);
        }
    }
    EXPECT_GT(countPixels, 40) << "no number beside the diamond";
}

// Keys pressed by the game itself (--press) on the sample song, whose start tile takes a tap
// about four seconds in (the presses come much later, so a loaded machine still has the
// tile ready): Escape on the start screen leaves at once (no screenshot is taken);
// once the start tile's own column key (whichever column it is in; the other column keys do
// nothing yet) or Space has started the run, Escape pauses it and the game stays.
TEST_F(GameWindowTest, EscapeLeavesTheStartScreenAndPausesARunTheStartColumnsKeyStarted) {
    struct Case {
        const char* name;
        std::string presses;
        bool staysOpen;
    };
    const Case cases[] = {
        {"Escape on the start screen", "--press Escape@12", false},
        {"the four column keys, then Escape",
         "--press D@12 --press F@12 --press J@12 --press K@12 --press Escape@13", true},
        {"Space, then Escape", "--press Space@12 --press Escape@13", true},
    };
    for (const Case& c : cases) {
        const fs::path shot = folder_ / "shot.png";
        fs::remove(shot);
        const Outcome run = RunCommand(UnderXvfb("--song " KEYFALL_SOURCE_DIR
                                                 "/assets/midi/sample_ode.mid --tick-per-tile "
                                                 "480 --no-sound --screenshot " +
                                                     shot.string() + " --after 14.5 " + c.presses,
                                                 folder_));
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        EXPECT_EQ(fs::exists(shot), c.staysOpen) << c.name << "\n" << run.output;
    }
}

// The window's close (SIGTERM reaches SDL as a quit) in the middle of a quick-play run: the game
// exits cleanly with the player's record, the game state and the preferences written.
TEST_F(GameWindowTest, ClosingTheWindowDuringARunSavesThePlayersFilesAndExitsCleanly) {
    const int firstDisplay = 100 + static_cast<int>(::getpid() % 800);
    const std::string game = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                             std::string(KEYFALL_GAME) + " --data-dir " + folder_.string() + " " +
                             kSampleSong + " --no-sound --press Space@6";
    const Outcome run = RunCommand("xvfb-run -a -n " + std::to_string(firstDisplay) +
                                   " -s '-screen 0 540x960x24' sh -c 'env " + game +
                                   " & p=$!; sleep 8; kill -TERM $p; wait $p'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* file : {"gf0gf9h8", "lkh4569", "preferences.json"}) {
        EXPECT_TRUE(fs::exists(folder_ / file)) << file << "\n" << run.output;
    }
}

// With no song file the whole game starts: the splash, then the home screen. It is left
// through the exit confirmation Escape opens there (its Quit button clicked by the game
// itself), through the window's close button, or by the screenshot taken over a popup
// --open showed, and every way the player's files are written. The times leave the startup a wide
// margin on a loaded machine; each case ends by itself well before the time-out.
TEST_F(GameWindowTest, TheWholeGameReachesTheHomeScreenAndQuitsCleanlyWithItsFilesWritten) {
    struct Case {
        const char* name;
        std::string arguments;
        bool closeWindow;
        // A scene the log must show on top after the home screen (empty: none).
        std::string shows;
    };
    // The exit confirmation's second button, in window pixels of the 540x960 window.
    const Case cases[] = {
        {"Escape, then the exit confirmation's Quit", "--press Escape@15 --click 375,552@17", false,
         "MessageBoxPopup"},
        {"the window's close button", "", true, ""},
        {"a popup the command line opens, then the picture that ends the game",
         "--open LivesPopup@15 --screenshot " + (folder_ / "popup.png").string() + " --after 17",
         false, "LivesPopup"},
    };
    const int firstDisplay = 100 + static_cast<int>(::getpid() % 800);
    int index = 0;
    for (const Case& c : cases) {
        const fs::path data = folder_ / ("case" + std::to_string(index++));
        ClaimTodaysGift(data);
        const std::string game = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 120 " +
                                 std::string(KEYFALL_GAME) + " --data-dir " + data.string() +
                                 " --no-sound " + c.arguments;
        const std::string command =
            c.closeWindow ? "sh -c 'env " + game + " & p=$!; sleep 15; kill -TERM $p; wait $p'"
                          : "env " + game;
        const Outcome run = RunCommand("xvfb-run -a -n " + std::to_string(firstDisplay) +
                                       " -s '-screen 0 540x960x24' " + command);
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        const auto splash = run.output.find("On top: SplashScreen");
        const auto home = run.output.find("On top: HomeUI");
        ASSERT_NE(splash, std::string::npos) << c.name << "\n" << run.output;
        ASSERT_NE(home, std::string::npos) << c.name << "\n" << run.output;
        EXPECT_LT(splash, home) << c.name;
        if (!c.shows.empty()) {
            EXPECT_NE(run.output.find("On top: " + c.shows, home), std::string::npos)
                << c.name << "\n"
                << run.output;
        }
        for (const char* file : {"gf0gf9h8", "lkh4569", "preferences.json"}) {
            EXPECT_TRUE(fs::exists(data / file)) << c.name << ": " << file << "\n" << run.output;
        }
    }
}

// A figure, not a pass mark: the frame times are printed for the record.
TEST_F(GameWindowTest, BenchmarkPrintsFrameTimePercentiles) {
    const Outcome run = RunCommand(UnderXvfb("--bench-frames 300", folder_));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("bench: frame ms p50"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("p99"), std::string::npos) << run.output;
    std::printf("%s", run.output.c_str());
}

TEST_F(GameWindowTest, WithoutADisplayItSaysSoInOneLineAndExitsCleanly) {
    const Outcome run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                   std::string(KEYFALL_GAME) + " --data-dir " + folder_.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("keyfall-cli simulate"), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

TEST_F(GameWindowTest, BadCommandLinesAreRefused) {
    for (const char* arguments :
         {"--song /nonexistent.mid --tick-per-tile 480", "--screenshot x.png", "--click 10@2",
          "--click 10,20@x", "--open NoSuchPopup@2", "--open LivesPopup", "--open LivesPopup@-1",
          "--open LivesPopup@2 --bench-frames 10"}) {
        const Outcome run = RunCommand(std::string(KEYFALL_GAME) + " " + arguments);
        EXPECT_NE(run.exitCode, 0) << arguments << "\n" << run.output;
    }
}

TEST_F(GameWindowTest, AnUnknownRendererIsRefusedBeforeAWindowOpens) {
    // The windowing library would ignore the name and pick its own driver.
    const Outcome run = RunCommand(std::string(KEYFALL_GAME) + " --renderer no-such-driver");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("keyfall: unknown --renderer 'no-such-driver' (this build has: "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("software"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace vandor::backends::desktop
