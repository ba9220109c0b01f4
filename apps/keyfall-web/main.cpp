// keyfall-web: the game in a browser tab. The page's address picks what it does: the whole
// game, or `?simulate=STOREID&bot=perfect&seed=N` to run a song headless and write the
// result into the page's element with id "result".
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PageQuery.h"
#include "PageSimulation.h"
#include "WebGame.h"
#include "backends/web/BrowserCalls.h"
#include "backends/web/WebHost.h"
#include "engine/core/Log.h"

namespace {

using vandor::backends::web::WebHost;
using vandor::keyfall::web::WebGame;

constexpr const char* kAssets = "/assets";
constexpr const char* kPlayerFolder = "/data";

// What the page runs once the player's folder is read; the browser's loop owns it.
struct Page {
    std::unique_ptr<WebHost> host;
    std::unique_ptr<WebGame> game;
    bool firstFrameShown = false;
    // The last frames' own work in milliseconds, for the page's measurements.
    std::vector<double> frameMs;
    std::size_t nextFrame = 0;
};

constexpr std::size_t kFramesKept = 300;

Page& ThePage() {
    // The page is the one thing the browser's callbacks reach; it lives as long as the tab.
    static Page page;
    return page;
}

void Frame(void* user) {
    Page& page = *static_cast<Page*>(user);
    const double start = kf_now_ms();
    const bool going = page.host->Frame();
    const double spent = kf_now_ms() - start;
    if (page.frameMs.size() < kFramesKept) {
        page.frameMs.push_back(spent);
    } else {
        page.frameMs[page.nextFrame] = spent;
    }
    page.nextFrame = (page.nextFrame + 1) % kFramesKept;
    if (!going) {
        emscripten_cancel_main_loop();
        kf_page_status("The game has ended; reload the page to play again.");
        return;
    }
    if (!page.firstFrameShown) {
        page.firstFrameShown = true;
        vandor::engine::Log::Info("First frame at {:.0f} ms after the page began", kf_now_ms());
        kf_page_status("");
    }
}

void StartGame(void*, int kept) {
    if (kept == 0) {
        vandor::engine::Log::Warning(
            "The player's folder is not kept in this browser; progress lasts this visit");
    }
    Page& page = ThePage();
    page.host = std::make_unique<WebHost>(WebHost::Options{kAssets, kPlayerFolder, true});
    page.game = std::make_unique<WebGame>(*page.host);
    // The browser's animation frame paces the loop.
    emscripten_set_main_loop_arg(&Frame, &page, 0, 0);
}

}  // namespace

// For scripted pages (tests, measurements): where to tap next and how the run stands.
extern "C" EMSCRIPTEN_KEEPALIVE const char* keyfall_next_tap() {
    static std::string text;
    Page& page = ThePage();
    const auto point = page.game ? page.game->NextTapOnPage() : std::nullopt;
    text = point ? "[" + std::to_string(point->x) + "," + std::to_string(point->y) + "]" : "null";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* keyfall_run_state() {
    static std::string text;
    Page& page = ThePage();
    text = page.game ? page.game->RunState() : "null";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int keyfall_open_popup(const char* scene) {
    Page& page = ThePage();
    return page.game && scene != nullptr && page.game->OpenPopup(scene) ? 1 : 0;
}

namespace {

double Percentile(std::vector<double> sorted, double percentile) {
    if (sorted.empty()) {
        return -1.0;
    }
    std::sort(sorted.begin(), sorted.end());
    const auto at = static_cast<std::size_t>(std::clamp(percentile, 0.0, 100.0) / 100.0 *
                                             static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE double keyfall_frame_ms(double percentile) {
    return Percentile(ThePage().frameMs, percentile);
}

// From a press's browser event to the frame that judged it and started its sound.
// fromHandler: from the page's handler instead of the browser's event.
extern "C" EMSCRIPTEN_KEEPALIVE double keyfall_press_delay_ms(double percentile, int fromHandler) {
    Page& page = ThePage();
    if (!page.host) {
        return -1.0;
    }
    return Percentile(fromHandler != 0 ? page.host->HandlerDelaysMs() : page.host->PressDelaysMs(),
                      percentile);
}

extern "C" EMSCRIPTEN_KEEPALIVE double keyfall_audio_latency() {
    Page& page = ThePage();
    return page.host && page.host->Audio() ? page.host->Audio()->LatencySeconds() : -1.0;
}

int main() {
    // The packaged resources are the page's preloaded files.
    setenv("KEYFALL_ASSETS_DIR", kAssets, 1);
    char* raw = kf_query();
    const auto query = vandor::keyfall::web::ParseQuery(raw != nullptr ? raw : "");
    std::free(raw);
    if (query.contains("simulate")) {
        kf_page_status("Simulating...");
        const std::string result = vandor::keyfall::web::RunPageSimulation(query);
        kf_set_result(result.c_str());
        kf_page_status("");
        return 0;
    }
    kf_page_status("Loading...");
    // Saves and preferences are read once the kept folder is back from IndexedDB.
    kf_files_mount(kPlayerFolder, &StartGame, nullptr);
    return 0;
}
