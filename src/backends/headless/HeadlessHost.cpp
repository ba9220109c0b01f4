/*
 * Wires the headless services into one game context and drives it frame by frame. The constructor
 * picks the folders and web service, then builds the context and makes it current through a scope.
 * Stepping moves the clock, pumps the services and ticks the context, while lifecycle events go
 * straight to the context between frames.
 */
#include "backends/headless/HeadlessHost.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace vandor::backends::headless {

namespace fs = std::filesystem;

namespace {

// The name joins process id and a counter, so process 4242 tries keyfall-4242-0, then
// keyfall-4242-1. create_directory returns false for a folder that already exists, so a leftover
// is passed over, not shared.
std::string MakeTemporaryFolder() {
    static std::atomic<int> counter{0};
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    for (;;) {
        fs::path candidate =
            base / ("keyfall-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (fs::create_directory(candidate, error)) {
            return candidate.string();
        }
    }
}

}  // namespace

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

// Members initialise in declaration order: the owned folder comes before files_, and clock_ before
// the services that take it. ownedDataDirectory_ stays empty when the caller names a folder, which
// later spares that folder from removal.
HeadlessHost::HeadlessHost(Options options)
    : ownedDataDirectory_(options.dataDirectory.empty() ? MakeTemporaryFolder() : std::string{}),
      clock_(1.0f / options.fps),
      files_(std::make_unique<DiskFileSystem>(
          options.dataDirectory.empty() ? ownedDataDirectory_ : options.dataDirectory)),
      resources_(options.assetsDirectory.empty() ? DefaultAssetsDirectory()
                                                 : options.assetsDirectory),
      sound_(clock_, resources_),
      screen_(options.screenWidth, options.screenHeight),
      scriptedWeb_(clock_),
      web_(options.web != nullptr ? *options.web : scriptedWeb_),
      primaryAds_(clock_),
      secondaryAds_(clock_) {
    context_ = std::make_unique<engine::GameContext>(engine::PlatformServices{
        clock_, *files_, resources_, preferences_, sound_, input_, screen_, device_, web_,
        clipboard_, primaryAds_, secondaryAds_, analytics_});
    scope_ = std::make_unique<engine::GameContext::Scope>(*context_);
}

// The context and scope end before the folder they may use is deleted. The error code keeps a
// failed removal from throwing out of the destructor.
HeadlessHost::~HeadlessHost() {
    context_.reset();
    scope_.reset();
    if (!ownedDataDirectory_.empty()) {
        std::error_code error;
        fs::remove_all(ownedDataDirectory_, error);
    }
}

// The clock moves first, so the pumps and the tick all run at the new frame's time.
void HeadlessHost::Step() {
    clock_.Advance();
    web_.Pump();
    primaryAds_.Pump();
    secondaryAds_.Pump();
    context_->Tick();
}

void HeadlessHost::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Step();
    }
}

// Whole frames only, so it can overshoot: from zero at 4 fps, RunFor(0.6f) takes three steps and
// ends at 0.75. The tolerance absorbs a tiny rounding shortfall that would cost an extra frame.
void HeadlessHost::RunFor(float seconds) {
    const float end = clock_.Time() + seconds;
    while (clock_.Time() + 1e-6f < end) {
        Step();
    }
}

void HeadlessHost::RaiseAppLifecycle(platform::AppLifecycleEvent event) {
    context_->AppLifecycle().Raise(event);
}

void HeadlessHost::SendToBackground() {
    RaiseAppLifecycle(platform::AppLifecycleEvent::FocusLost);
    RaiseAppLifecycle(platform::AppLifecycleEvent::Paused);
}

void HeadlessHost::ReturnToForeground() {
    RaiseAppLifecycle(platform::AppLifecycleEvent::Resumed);
    RaiseAppLifecycle(platform::AppLifecycleEvent::FocusGained);
}

}  // namespace vandor::backends::headless
