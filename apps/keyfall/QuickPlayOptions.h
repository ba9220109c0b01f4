#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vandor::keyfall::desktop {

// A key the game presses by itself at a time after start-up (scripted runs and tests).
struct ScriptedKey {
    int scancode = 0;
    float at = 0.0f;
};

// A left click the game makes by itself at a point of the window (window coordinates,
// origin top left) at a time after start-up.
struct ScriptedClick {
    int x = 0;
    int y = 0;
    float at = 0.0f;
};

// A popup the whole game opens by itself at a time after start-up, by its scene name
// (for the popups no script of clicks reaches).
struct ScriptedPopup {
    std::string scene;
    float at = 0.0f;
};

// What the game was asked to do on its command line.
struct QuickPlayOptions {
    // A song file to play in quick play (empty: the whole game; a benchmark or a
    // recording without one plays the bundled sample song).
    std::string song;
    // A song file to play by itself in listen mode.
    std::string autoplay;
    int tickPerTile = 0;
    int skin = 0;
    int fps = 0;  // 0: vsync only
    // Logic frames (input, scheduler, tweens, the run) per second, apart from drawing;
    // 0 runs one logic frame per drawn frame.
    int logicHz = 1000;
    // Print what SDL tells of the sound device and exit.
    bool audioInfo = false;
    std::string screenshot;
    float screenshotAfter = -1.0f;
    int benchFrames = 0;
    std::string dataDirectory;
    std::string rendererDriver;
    // Where the last run's replay goes (empty: none).
    std::string record;
    int windowWidth = 540;
    int windowHeight = 960;
    bool sound = true;
    bool vsync = true;
    // The house advertisements of the whole game (the desktop shows none by default).
    bool ads = false;
    std::vector<ScriptedKey> presses;
    std::vector<ScriptedClick> clicks;
    std::vector<ScriptedPopup> popups;

    bool Listening() const { return !autoplay.empty(); }
    // The song file of the run, whichever option named it.
    const std::string& SongFile() const { return autoplay.empty() ? song : autoplay; }
    bool Automated() const {
        return !screenshot.empty() || benchFrames > 0 || !presses.empty() || !clicks.empty() ||
               !popups.empty();
    }
    // No song file, nothing to measure or record: the whole game, from its startup on.
    bool WholeGame() const { return SongFile().empty() && benchFrames == 0 && record.empty(); }
    // A recorded run steps the same game time every logic frame, so it replays exactly.
    int RecordingFps() const { return logicHz > 0 ? logicHz : (fps > 0 ? fps : 60); }
};

// Reads the command line. Nothing, with the message to print (help or an
// error) and the exit code, when the game should not start.
struct CommandLineExit {
    std::string message;
    int code = 0;
};
std::optional<QuickPlayOptions> ParseQuickPlayOptions(int argc, char** argv, CommandLineExit& exit);

}  // namespace vandor::keyfall::desktop
