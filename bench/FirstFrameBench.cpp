// Process start to the first frame of the desktop game's window, under one Xvfb server
// at 540x960, measured from outside: the wall time of a run that exits once its first
// frame is drawn (--screenshot F --after 0; the PNG and the exit count too), and, where
// the game logs it, its own "First frame drawn" figure from main's entry. Arguments:
// which game (0: this build's; 1: the one named by $KEYFALL_OTHER_GAME, to set another
// build beside this one in a single run) and sound (0: --no-sound, 1: with sound).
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
    double wallMs = -1.0;
    double loggedMs = -1.0;
};

Run RunOnce(const std::string& game, bool sound, const fs::path& folder) {
    const std::string command = "DISPLAY=" + std::string(Display::kName) + " '" + game +
                                "' --window 540x960 --screenshot '" + (folder / "f.png").string() +
                                "' --after 0 --data-dir '" + (folder / "data").string() + "'" +
                                (sound ? "" : " --no-sound") + " 2>&1";
    Run run;
    const auto start = std::chrono::steady_clock::now();
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
        return run;
    }
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        text += buffer;
    }
    const int status = pclose(out);
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        run.wallMs = -1.0;
        return run;
    }
    const std::string marker = "First frame drawn ";
    if (const auto at = text.find(marker); at != std::string::npos) {
        run.loggedMs = std::atof(text.c_str() + at + marker.size());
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
    std::vector<double> wall;
    std::vector<double> logged;
    RunOnce(game, state.range(1) == 1, folder);  // a warm file cache for every measured run
    for (auto _ : state) {
        const Run run = RunOnce(game, state.range(1) == 1, folder);
        if (run.wallMs < 0.0) {
            state.SkipWithError("the game did not exit cleanly after its first frame");
            break;
        }
        wall.push_back(run.wallMs);
        if (run.loggedMs >= 0.0) {
            logged.push_back(run.loggedMs);
        }
    }
    fs::remove_all(folder);
    if (!wall.empty()) {
        state.counters["wall_min_ms"] = *std::min_element(wall.begin(), wall.end());
        state.counters["wall_median_ms"] = Median(wall);
    }
    if (!logged.empty()) {
        state.counters["first_frame_min_ms"] = *std::min_element(logged.begin(), logged.end());
        state.counters["first_frame_median_ms"] = Median(logged);
    }
#endif
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)
    ->ArgNames({"other_build", "sound"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
