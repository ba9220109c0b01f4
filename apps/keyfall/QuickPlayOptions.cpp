/*
 * Turns the program's arguments into a QuickPlayOptions, or into a message and an exit code when
 * the game should not start. CLI11 writes the plain values straight into the options, while values
 * with a small grammar of their own (window size, scripted keys, clicks and popups) first land in
 * strings. Once the parser has accepted the line, the helpers in the unnamed namespace read those
 * strings. Rules that CLI11's per-option checks do not express are tested in the same stage, after
 * the fields they compare are filled. The first failure ends the reading, so its message is the
 * one the user sees.
 */
#include "QuickPlayOptions.h"

#include <algorithm>

#include <SDL_keyboard.h>
#include <CLI/CLI.hpp>

#include "backends/desktop/render/RenderDrivers.h"
#include "core/navigation/Scenes.h"

namespace vandor::keyfall::desktop {

namespace {

// "540x960" -> width and height.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x'. Both outputs are written before the range is tested, so after a
    // false return they may hold refused numbers; the caller then drops the whole options object.
    const auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    // std::stoi throws on a part without digits ("x960") and on a number too large for an int;
    // both exceptions derive from std::exception and end as a plain refusal.
    try {
        width = std::stoi(text.substr(0, x));
        height = std::stoi(text.substr(x + 1));
    } catch (const std::exception&) {
        return false;
    }
    return width >= 90 && height >= 160 && width <= 8192 && height <= 8192;
}

// "Escape@2.5" -> the key and the time; the key by its keyboard name.
bool ParsePress(const std::string& text, ScriptedKey& press) {
    // The last '@' separates key and time because a key name can contain one itself: "Keypad @@2"
    // splits at index 8 into "Keypad @" and "2". An '@' at index 0 would leave no key name.
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0) {
        return false;
    }
    // SDL answers an unrecognised name with SDL_SCANCODE_UNKNOWN, which the final return refuses.
    press.scancode = SDL_GetScancodeFromName(text.substr(0, at).c_str());
    try {
        std::size_t used = 0;
        press.at = std::stof(text.substr(at + 1), &used);
        if (used != text.size() - at - 1) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    // The two-sided test also turns away "nan" and "inf", which std::stof accepts: comparisons
    // with NaN are false, and infinity exceeds 3600.
    return press.scancode != SDL_SCANCODE_UNKNOWN && press.at >= 0.0f && press.at <= 3600.0f;
}

// "6.5" -> seconds after start-up, within the hour.
bool ParseSeconds(const std::string& text, float& seconds) {
    try {
        std::size_t used = 0;
        seconds = std::stof(text, &used);
        // Requires the number to fill the whole text, so "6.5" passes and "6.5s" does not.
        return used == text.size() && seconds >= 0.0f && seconds <= 3600.0f;
    } catch (const std::exception&) {
        return false;
    }
}

// "LivesPopup@6" -> a scene of the game and the time.
bool ParsePopup(const std::string& text, ScriptedPopup& popup) {
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0) {
        return false;
    }
    // The scene is stored before it is checked, so popup is meaningful only after a true return.
    popup.scene = text.substr(0, at);
    bool known = false;
    // Compares with the name of each Scenes value from 0 up to END. The match is exact, including
    // upper and lower case, and the walk relies on the values being numbered without gaps.
    for (int i = 0; i < static_cast<int>(Scenes::END); ++i) {
        known = known || GetName(static_cast<Scenes>(i)) == popup.scene;
    }
    // The time is read only for a known scene; popup.at keeps its default otherwise.
    return known && ParseSeconds(text.substr(at + 1), popup.at);
}

// "270,480@3.5" -> the window point and the time.
bool ParseClick(const std::string& text, ScriptedClick& click) {
    const auto comma = text.find(',');
    const auto at = text.rfind('@');
    if (comma == std::string::npos || at == std::string::npos || comma > at) {
        return false;
    }
    try {
        std::size_t used = 0;
        click.x = std::stoi(text.substr(0, comma), &used);
        // Each number must reach its separator. In "27a,480@1" std::stoi uses 2 characters while
        // the comma is at 3, so the text is refused instead of clicking at 27.
        if (used != comma) {
            return false;
        }
        click.y = std::stoi(text.substr(comma + 1, at - comma - 1), &used);
        if (used != at - comma - 1) {
            return false;
        }
        click.at = std::stof(text.substr(at + 1), &used);
        if (used != text.size() - at - 1) {
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    // The limits are fixed ones, not the size of the window, so a point outside a smaller window
    // still parses.
    return click.x >= 0 && click.y >= 0 && click.x <= 8192 && click.y <= 8192 && click.at >= 0.0f &&
           click.at <= 3600.0f;
}

}  // namespace

// exit is written only on the paths that return nothing; with options returned it stays as the
// caller passed it.
std::optional<QuickPlayOptions> ParseQuickPlayOptions(int argc, char** argv,
                                                      CommandLineExit& exit) {
    QuickPlayOptions options;
    CLI::App app{
        "Keyfall: tap the falling tiles in time with the piano.\n"
        "With no song file the whole game starts: the home screen's songs, runs, results.\n"
        "With --song or --autoplay, quick play of that file (--record and --bench-frames\n"
        "without one play the bundled sample song).\n"
        "Keys D F J K play the four columns, Space or Enter presses the start tile (and plays\n"
        "again after a quick-play run), Escape is Back, F11 switches full screen."};
    app.name("keyfall");
    // CLI11 keeps references to these locals and to the fields of options, and fills them during
    // app.parse, so they must stay alive until then.
    std::string window;
    std::vector<std::string> presses;
    std::vector<std::string> clicks;
    std::vector<std::string> popups;
    app.add_option("--song", options.song,
                   "Play this MIDI file (track 1 the tiles, track 0 the accompaniment)")
        ->check(CLI::ExistingFile);
    app.add_option("--autoplay", options.autoplay, "Let this MIDI file play itself (listen mode)")
        ->check(CLI::ExistingFile);
    // The range applies to values that are typed. The default 0 lies outside it and therefore
    // still means that the option was not given.
    app.add_option("--tick-per-tile", options.tickPerTile,
                   "MIDI ticks per tile of a two-track song file (default: a quarter note; any "
                   "other MIDI file is imported and gets its own)")
        ->check(CLI::Range(1, 1 << 20));
    app.add_option("--skin", options.skin, "Board skin number (quick play)")
        ->check(CLI::Range(0, 99));
    app.add_option("--fps", options.fps, "Cap the drawing rate (default: the display's)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--logic-hz", options.logicHz,
                   "Logic frames per second, apart from drawing (default 1000; 0: one per "
                   "drawn frame, paced by the display)")
        ->check(CLI::Range(0, 10000));
    app.add_flag("--audio-info", options.audioInfo,
                 "Print what SDL tells of the sound device (driver, rate, buffer) and exit");
    auto* screenshot = app.add_option("--screenshot", options.screenshot,
                                      "Write what the window shows to this PNG file and exit");
    auto* after = app.add_option("--after", options.screenshotAfter,
                                 "Seconds after start-up for --screenshot")
                      ->check(CLI::Range(0.0f, 3600.0f));
    // Each of the two needs the other: either one alone is a parse error, so a screenshot path
    // comes with a time and the -1 default never accompanies one.
    screenshot->needs(after);
    after->needs(screenshot);
    app.add_option("--bench-frames", options.benchFrames,
                   "Measure this many frames of a run that plays itself, print frame-time "
                   "percentiles, exit")
        ->check(CLI::Range(1, 10000000));
    app.add_option("--data-dir", options.dataDirectory,
                   "Folder for preferences and saves (default: the user's)");
    app.add_option("--renderer", options.rendererDriver,
                   "Render driver, one of those this build has (opengl, opengles2, software, ...); "
                   "by default SDL's choice, or software on X11 with no graphics device");
    app.add_option("--window", window, "Window size, e.g. 540x960");
    app.add_option(
        "--record", options.record,
        "Write the last run's replay to this file (keyfall-cli simulate --replay plays "
        "it); each logic frame is then 1/logic-hz of game time (with --logic-hz 0, 1/fps, "
        "default 60)");
    app.add_option("--press", presses,
                   "Press and release a key by itself at a time after start-up, e.g. "
                   "Escape@2.5 or D@3 (repeatable)");
    app.add_option("--click", clicks,
                   "Click the left mouse button by itself at a window point at a time after "
                   "start-up, e.g. 270,200@4 (repeatable)");
    app.add_option("--open", popups,
                   "Open a popup of the whole game by itself at a time after start-up, by its "
                   "scene name, e.g. LivesPopup@6 (repeatable)");
    // The leading '!' makes CLI11 store false when the flag is present, so --no-sound clears a
    // field that starts as true. --no-vsync works the same way.
    app.add_flag("!--no-sound", options.sound, "Play without opening the sound card");
    app.add_flag("!--no-vsync", options.vsync, "Do not wait for the display's refresh");
    app.add_flag("--ads", options.ads,
                 "Show our own advertisements where the game places them (off by default)");
    // SongFile() prefers autoplay, so with both given the --song file would be ignored without a
    // word. The exclusion works in both directions.
    app.get_option("--song")->excludes("--autoplay");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        std::ostringstream out;
        std::ostringstream err;
        exit.code = app.exit(error, out, err);
        exit.message = out.str() + err.str();
        return std::nullopt;
    }
    // Returns the empty optional itself, so a failed check can report and leave in one statement.
    const auto refuse = [&](std::string message) -> std::optional<QuickPlayOptions> {
        exit.code = 2;
        exit.message =
            "keyfall: " + std::move(message) + "\nRun with --help for more information.\n";
        return std::nullopt;
    };
    // The range given to CLI11 is one unbroken span from 0 to 10000; the gap from 1 to 9 has to be
    // cut out here.
    if (options.logicHz > 0 && options.logicHz < 10) {
        return refuse("--logic-hz wants 0 or 10 to 10000");
    }
    // The driver list is asked for only when a driver was named; an empty name leaves the choice
    // to the default.
    if (!options.rendererDriver.empty()) {
        const std::vector<std::string> drivers = backends::desktop::RenderDriverNames();
        if (std::find(drivers.begin(), drivers.end(), options.rendererDriver) == drivers.end()) {
            std::string known;
            for (const std::string& name : drivers) {
                // The separator goes before each name but the first: "opengl" and "software"
                // become "opengl, software".
                known += (known.empty() ? "" : ", ") + name;
            }
            return refuse("unknown --renderer '" + options.rendererDriver +
                          "' (this build has: " + known + ")");
        }
    }
    // Without --window the 540x960 defaults of the options stay.
    if (!window.empty() && !ParseSize(window, options.windowWidth, options.windowHeight)) {
        return refuse("--window wants WIDTHxHEIGHT, e.g. 540x960");
    }
    // Scripted entries keep the order of the command line; they are not sorted by time.
    for (const std::string& text : presses) {
        ScriptedKey press;
        if (!ParsePress(text, press)) {
            return refuse("--press wants KEY@SECONDS, e.g. Escape@2.5 (not '" + text + "')");
        }
        options.presses.push_back(press);
    }
    for (const std::string& text : clicks) {
        ScriptedClick click;
        if (!ParseClick(text, click)) {
            return refuse("--click wants X,Y@SECONDS, e.g. 270,200@4 (not '" + text + "')");
        }
        options.clicks.push_back(click);
    }
    for (const std::string& text : popups) {
        ScriptedPopup popup;
        if (!ParsePopup(text, popup)) {
            return refuse(
                "--open wants SCENE@SECONDS with a scene of the game, e.g. LivesPopup@6 "
                "(not '" +
                text + "')");
        }
        options.popups.push_back(popup);
    }
    // Must follow the parse, because WholeGame() looks at the song, autoplay, benchmark and record
    // fields together.
    if (!options.popups.empty() && !options.WholeGame()) {
        return refuse("--open needs the whole game: no song file, --record or --bench-frames");
    }
    return options;
}

}  // namespace vandor::keyfall::desktop
