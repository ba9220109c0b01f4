// keyfall: the desktop game in a portrait window: the whole game, or quick play of one
// song file (--song, --autoplay); see --help.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include <SDL.h>

#include "QuickPlayGame.h"
#include "QuickPlayOptions.h"
#include "WholeGame.h"
#include "backends/desktop/DesktopHost.h"
#include "backends/desktop/FramePacer.h"
#include "backends/desktop/FrameStats.h"
#include "backends/desktop/LoopSchedule.h"
#include "backends/desktop/audio/AudioInfo.h"
#include "engine/core/Log.h"

namespace {

using vandor::backends::RealClock;
using vandor::backends::desktop::DesktopHost;
using vandor::backends::desktop::DesktopOptions;
using vandor::backends::desktop::FramePacer;
using vandor::backends::desktop::FrameStats;
using vandor::backends::desktop::LoopSchedule;
using vandor::keyfall::desktop::QuickPlayGame;
using vandor::keyfall::desktop::QuickPlayOptions;
using vandor::keyfall::desktop::ScriptedClick;
using vandor::keyfall::desktop::ScriptedKey;
using vandor::keyfall::desktop::ScriptedPopup;
using vandor::keyfall::desktop::WholeGame;
using Clock = std::chrono::steady_clock;

constexpr float kBenchStep = 1.0f / 60.0f;
// A benchmark that never sees its run start gives up instead of hanging.
constexpr int kBenchMaxWaitFrames = 6000;

// Scripted keys whose time has come go into the window's queue, down then up,
// so the frame about to begin reads them as a player's quick press.
void PushDuePresses(std::vector<ScriptedKey>& presses, float now) {
    for (auto it = presses.begin(); it != presses.end();) {
        if (it->at > now) {
            ++it;
            continue;
        }
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = static_cast<SDL_Scancode>(it->scancode);
            event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
            SDL_PushEvent(&event);
        }
        it = presses.erase(it);
    }
}

// Scripted clicks whose time has come go into the queue as a press and a release
// at the same point, after the pointer moved there.
void PushDueClicks(std::vector<ScriptedClick>& clicks, float now) {
    for (auto it = clicks.begin(); it != clicks.end();) {
        if (it->at > now) {
            ++it;
            continue;
        }
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = it->x;
        motion.motion.y = it->y;
        SDL_PushEvent(&motion);
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = it->x;
            event.button.y = it->y;
            SDL_PushEvent(&event);
        }
        it = clicks.erase(it);
    }
}

void OpenDuePopups(std::vector<ScriptedPopup>& popups, float now, WholeGame& game) {
    for (auto it = popups.begin(); it != popups.end();) {
        if (it->at > now) {
            ++it;
            continue;
        }
        game.OpenPopup(it->scene);
        it = popups.erase(it);
    }
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

DesktopOptions HostOptions(const QuickPlayOptions& options) {
    DesktopOptions host;
    host.windowWidth = options.windowWidth;
    host.windowHeight = options.windowHeight;
    // Measurements and pictures need every frame drawn, not paced by a display; logic
    // frames of their own cannot wait in a present for the display either.
    host.vsync = options.vsync && options.benchFrames == 0 && options.logicHz == 0;
    host.rendererDriver = options.rendererDriver;
    host.dataDirectory = options.dataDirectory;
    host.sound = options.sound;
    host.pauseWhenInBackground = !options.Automated();
    return host;
}

void PrintBench(const FrameStats& update, const FrameStats& render, const FrameStats& frame,
                DesktopHost& host) {
    std::printf("bench: %zu frames at %dx%d, renderer %s\n", frame.Count(), host.Screen().Width(),
                host.Screen().Height(), host.Window().RendererName().c_str());
    std::printf("bench: update ms p50 %.3f p99 %.3f max %.3f\n", update.Percentile(50),
                update.Percentile(99), update.Max());
    std::printf("bench: render ms p50 %.3f p99 %.3f max %.3f\n", render.Percentile(50),
                render.Percentile(99), render.Max());
    std::printf("bench: frame ms p50 %.3f p99 %.3f max %.3f\n", frame.Percentile(50),
                frame.Percentile(99), frame.Max());
}

// Once --after has passed, the frame just drawn goes to the --screenshot file; the
// exit code to leave with then.
std::optional<int> TakeScreenshotIfDue(const QuickPlayOptions& options, DesktopHost& host) {
    if (options.screenshot.empty() ||
        host.Clock().RealtimeSinceStartup() < options.screenshotAfter) {
        return std::nullopt;
    }
    const bool saved = host.SaveScreenshot(options.screenshot);
    std::printf("%s %s\n",
                saved ? "screenshot written to" : "screenshot failed:", options.screenshot.c_str());
    return saved ? 0 : 1;
}

// Logic frames at their own rate, drawing at the display's, on this one thread: the
// frames due run first (each with the input that came by its moment), then a draw
// when one is due, then a sleep until the next of the two. Ends with the exit code.
int RunDecoupled(const QuickPlayOptions& options, DesktopHost& host,
                 const std::function<bool()>& quitRequested,
                 const std::function<void()>& beforeLogicFrame = nullptr) {
    using vandor::backends::SteadySeconds;
    const double step = 1.0 / options.logicHz;
    host.Clock().SetFixedStep(static_cast<float>(step));
    const int drawRate = options.fps > 0 ? options.fps : host.Window().RefreshRate();
    LoopSchedule schedule(options.logicHz, drawRate, SteadySeconds());
    std::vector<ScriptedKey> presses = options.presses;
    std::vector<ScriptedClick> clicks = options.clicks;
    for (;;) {
        const double now = SteadySeconds();
        if (schedule.LogicDue(now) && !schedule.DrawOverdue(now)) {
            const double at = schedule.TakeLogicFrame(now);
            // Too slow for the logic rate (a debug build on a busy machine): unless the run
            // is recorded, the frame after a drop carries the dropped time, up to the
            // clock's longest frame, so game time keeps up with real time.
            const double dropped = options.record.empty() ? schedule.LastDroppedSeconds() : 0.0;
            host.Clock().SetFixedStep(static_cast<float>(
                std::min(step + dropped, static_cast<double>(RealClock::kMaxDeltaSeconds))));
            PushDuePresses(presses, host.Clock().RealtimeSinceStartup());
            PushDueClicks(clicks, host.Clock().RealtimeSinceStartup());
            if (beforeLogicFrame) {
                beforeLogicFrame();
            }
            if (!host.BeginLogicFrame(at) || quitRequested()) {
                return 0;
            }
            host.Update();
            continue;
        }
        if (schedule.DrawDue(now)) {
            host.Draw();
            if (const auto code = TakeScreenshotIfDue(options, host)) {
                return *code;
            }
            host.Present();
            schedule.DrawDone(SteadySeconds());
            continue;
        }
        const double wait = schedule.NextWake() - SteadySeconds();
        if (wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
}

// The whole game runs until the player closes the window or leaves through the
// exit confirmation; the frame rate follows the display as in quick play.
int RunWholeGame(const QuickPlayOptions& options, DesktopHost& host) {
    if (options.logicHz > 0) {
        host.Clock().SetFixedStep(1.0f / static_cast<float>(options.logicHz));
    }
    WholeGame game(host, options.ads);
    if (options.logicHz > 0) {
        std::vector<ScriptedPopup> popups = options.popups;
        return RunDecoupled(
            options, host, [] { return false; },
            [&] { OpenDuePopups(popups, host.Clock().RealtimeSinceStartup(), game); });
    }
    int rate = options.fps;
    if (rate == 0 && !host.Window().VsyncActive()) {
        rate = host.Window().RefreshRate();
    }
    FramePacer pacer(rate);
    std::vector<ScriptedKey> presses = options.presses;
    std::vector<ScriptedClick> clicks = options.clicks;
    std::vector<ScriptedPopup> popups = options.popups;
    for (;;) {
        PushDuePresses(presses, host.Clock().RealtimeSinceStartup());
        PushDueClicks(clicks, host.Clock().RealtimeSinceStartup());
        OpenDuePopups(popups, host.Clock().RealtimeSinceStartup(), game);
        if (!host.BeginFrame()) {
            return 0;
        }
        host.Update();
        host.Draw();
        if (const auto code = TakeScreenshotIfDue(options, host)) {
            return *code;
        }
        host.Present();
        pacer.Wait();
    }
}

int Run(const QuickPlayOptions& options, DesktopHost& host) {
    const bool benchmark = options.benchFrames > 0;
    if (!benchmark && options.logicHz > 0) {
        host.Clock().SetFixedStep(1.0f / static_cast<float>(options.logicHz));
    }
    QuickPlayGame game(host, options);
    // A measurement of drawing keeps one logic frame of 1/60 s per drawn frame, so every
    // machine draws the same frames.
    if (!benchmark && options.logicHz > 0) {
        return RunDecoupled(options, host, [&game] { return game.QuitRequested(); });
    }
    if (benchmark) {
        host.Clock().SetFixedStep(kBenchStep);
    }
    // With vsync the display paces the loop; without it, cap at the display's
    // rate so a window never spins a core.
    int rate = options.fps;
    if (!options.record.empty() && !benchmark) {
        // A replay counts frames: each must be the same game time as when played again.
        rate = options.RecordingFps();
        host.Clock().SetFixedStep(1.0f / static_cast<float>(rate));
    }
    if (rate == 0 && !benchmark && !host.Window().VsyncActive()) {
        rate = host.Window().RefreshRate();
    }
    FramePacer pacer(benchmark ? 0 : rate);
    FrameStats update;
    FrameStats render;
    FrameStats frame;
    int waited = 0;
    std::vector<ScriptedKey> presses = options.presses;
    std::vector<ScriptedClick> clicks = options.clicks;
    for (;;) {
        PushDuePresses(presses, host.Clock().RealtimeSinceStartup());
        PushDueClicks(clicks, host.Clock().RealtimeSinceStartup());
        if (!host.BeginFrame() || game.QuitRequested()) {
            break;
        }
        const auto start = Clock::now();
        host.Update();
        const auto updated = Clock::now();
        host.Draw();
        if (const auto code = TakeScreenshotIfDue(options, host)) {
            return *code;
        }
        host.Present();
        const auto drawn = Clock::now();
        if (benchmark) {
            if (game.CurrentPhase() == QuickPlayGame::Phase::Failed) {
                std::fprintf(stderr, "bench: the song cannot be played: %s\n",
                             game.Failure().c_str());
                return 1;
            }
            if (game.RunMoving()) {
                update.Add(Milliseconds(start, updated));
                render.Add(Milliseconds(updated, drawn));
                frame.Add(Milliseconds(start, drawn));
                if (static_cast<int>(frame.Count()) >= options.benchFrames) {
                    PrintBench(update, render, frame, host);
                    return 0;
                }
            } else if (frame.Count() == 0 && ++waited > kBenchMaxWaitFrames) {
                std::fprintf(stderr, "bench: the run never started\n");
                return 1;
            }
        }
        pacer.Wait();
    }
    if (benchmark) {
        std::fprintf(stderr, "bench: the window closed after %zu frames\n", frame.Count());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double startedAt = vandor::backends::SteadySeconds();
    vandor::keyfall::desktop::CommandLineExit exit;
    const auto options = vandor::keyfall::desktop::ParseQuickPlayOptions(argc, argv, exit);
    if (!options) {
        std::fputs(exit.message.c_str(), exit.code == 0 ? stdout : stderr);
        return exit.code;
    }
    if (options->audioInfo) {
        std::fputs(vandor::backends::desktop::DescribeAudioDevices().c_str(), stdout);
        return 0;
    }
    std::string whyNot;
    DesktopOptions hostOptions = HostOptions(*options);
    hostOptions.startedAt = startedAt;
    auto host = DesktopHost::Open(hostOptions, &whyNot);
    if (!host) {
        std::printf(
            "keyfall: no display to open a window on (%s); to play without one, run: "
            "keyfall-cli simulate SONG.mid --tick-per-tile N\n",
            whyNot.c_str());
        return 0;
    }
    if (!host->Resources().Exists("InGame/Skin" + std::to_string(options->skin) + "/NormalNote")) {
        std::fprintf(stderr, "keyfall: there is no skin %d\n", options->skin);
        return 2;
    }
    return options->WholeGame() ? RunWholeGame(*options, *host) : Run(*options, *host);
}
