// Process start to the first frame of the desktop game's window, under one Xvfb server
// at 540x960, measured from outside. The game runs with --screenshot F --after 0, so it
// finishes its first frame, writes it as a PNG and exits; the figures:
//  - shown: from the spawn of the game to the moment its "First frame shown" line (logged
//    once the first frame is finished: presented, or read back for the screenshot) comes
//    through the pipe. This is the start-to-first-frame figure.
//  - logged: the game's own figure in that line, from main's entry.
//  - exit: the spawn to the exit, the PNG and the teardown included.
// Arguments: which game (0: this build's; 1: the one named by $KEYFALL_OTHER_GAME, to set
// another build beside this one in a single run) and sound (0: --no-sound, 1: with sound on
// the machine's device, 2: with sound on SDL's dummy device, which always opens, so the
// piano samples are decoded even where there is no sound card).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One Xvfb for every run of the process.
class Display {
  public:
    Display() {
        pid_ = fork();
        if (pid_ == 0) {
            execlp("Xvfb", "Xvfb", kName, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        usleep(500000);  // the server's own start is not what is measured
    }
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    static constexpr const char* kName = ":93";

  private:
    pid_t pid_ = -1;
};

Display& SharedDisplay() {
    static Display display;
    return display;
}

struct Run {
    double exitMs = -1.0;
    double shownMs = -1.0;
    double loggedMs = -1.0;
};

// The game's own figure; older builds logged it at the draw, before the frame was finished.
double LoggedFigure(const std::string& line) {
    for (const char* marker : {"First frame shown ", "First frame drawn "}) {
        if (const auto at = line.find(marker); at != std::string::npos) {
            return std::atof(line.c_str() + at + std::string(marker).size());
        }
    }
    return -1.0;
}

Run RunOnce(const std::string& game, int sound, const fs::path& folder) {
    const std::string command = "DISPLAY=" + std::string(Display::kName) +
                                (sound == 2 ? " SDL_AUDIODRIVER=dummy" : "") + " '" + game +
                                "' --window 540x960 --screenshot '" + (folder / "f.png").string() +
                                "' --after 0 --data-dir '" + (folder / "data").string() + "'" +
                                (sound != 0 ? "" : " --no-sound") + " 2>&1";
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
        return run;
    }
    // Line by line as the game writes them: its log goes out unbuffered.
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        const std::string line = buffer;
        if (run.shownMs < 0.0 && line.find("First frame shown ") != std::string::npos) {
            run.shownMs = since();
        }
        if (run.loggedMs < 0.0) {
            run.loggedMs = LoggedFigure(line);
        }
    }
    const int status = pclose(out);
    run.exitMs = since();
    if (status != 0) {
        run.exitMs = -1.0;
    }
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

void BM_StartToFirstFrame(benchmark::State& state) {
#ifndef KEYFALL_GAME
    state.SkipWithError("this build has no desktop game");
    return;
#else
    std::string game = KEYFALL_GAME;
    if (state.range(0) == 1) {
        const char* other = std::getenv("KEYFALL_OTHER_GAME");
        if (other == nullptr || *other == '\0') {
            state.SkipWithError("KEYFALL_OTHER_GAME names no other build's game");
            return;
        }
        game = other;
    }
    if (!SharedDisplay().Running()) {
        state.SkipWithError("Xvfb did not start (scripts/install-deps installs it)");
        return;
    }
    const fs::path folder =
        fs::temp_directory_path() / ("keyfall-first-frame-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::vector<double> exits;
    std::vector<double> shown;
    std::vector<double> logged;
    RunOnce(game, static_cast<int>(state.range(1)),
            folder);  // a warm file cache for every measured run
    for (auto _ : state) {
        const Run run = RunOnce(game, static_cast<int>(state.range(1)), folder);
        if (run.exitMs < 0.0) {
            state.SkipWithError("the game did not exit cleanly after its first frame");
            break;
        }
        exits.push_back(run.exitMs);
        if (run.shownMs >= 0.0) {
            shown.push_back(run.shownMs);
        }
        if (run.loggedMs >= 0.0) {
            logged.push_back(run.loggedMs);
        }
    }
    fs::remove_all(folder);
    const auto report = [&state](const std::string& name, const std::vector<double>& values) {
        if (!values.empty()) {
            state.counters[name + "_min_ms"] = *std::min_element(values.begin(), values.end());
            state.counters[name + "_median_ms"] = Median(values);
        }
    };
    report("shown", shown);
    report("logged", logged);
    report("exit", exits);
#endif
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)
    ->ArgNames({"other_build", "sound"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
