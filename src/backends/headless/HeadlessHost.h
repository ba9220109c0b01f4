#pragma once

#include <memory>
#include <string>

#include "backends/common/DiskFileSystem.h"
#include "backends/common/DiskResources.h"
#include "backends/headless/FixedScreen.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/ManualClock.h"
#include "backends/headless/MemoryPreferences.h"
#include "backends/headless/RecordingAnalyticsSink.h"
#include "backends/headless/RecordingClipboard.h"
#include "backends/headless/RecordingSoundOutput.h"
#include "backends/headless/ScriptedAdNetwork.h"
#include "backends/headless/ScriptedInput.h"
#include "backends/headless/ScriptedWebRequests.h"
#include "engine/core/GameContext.h"

namespace vandor::backends::headless {

// A whole device without a window: manual clock, scripted touches, in-memory
// preferences, a temporary writable folder (removed at the end), the packaged
// assets, scripted web responses and advertising networks, and a recording analytics sink. Owns a
// current game context; Step() runs one frame.
class HeadlessHost {
  public:
    struct Options {
        float fps = 60.0f;
        int screenWidth = 1080;
        int screenHeight = 1920;
        std::string assetsDirectory;           // empty: the build's assets folder
        std::string dataDirectory;             // empty: a fresh temporary folder
        platform::WebRequests* web = nullptr;  // null: the scripted web requests
    };

    HeadlessHost();
    explicit HeadlessHost(Options options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Advances the clock by one frame and runs it.
    void Step();
    void StepFrames(int frames);
    // Steps until `seconds` of game time have passed.
    void RunFor(float seconds);

    // The system's word on the app, as a phone gives it: leaving raises focus
    // lost then paused, coming back resumed then focus gained. Between frames.
    void RaiseAppLifecycle(platform::AppLifecycleEvent event);
    void SendToBackground();
    void ReturnToForeground();

    engine::GameContext& Context() { return *context_; }
    ManualClock& Clock() { return clock_; }
    ScriptedInput& Input() { return input_; }
    MemoryPreferences& Preferences() { return preferences_; }
    DiskFileSystem& Files() { return *files_; }
    DiskResources& Resources() { return resources_; }
    RecordingSoundOutput& Sound() { return sound_; }
    FixedScreen& Screen() { return screen_; }
    HeadlessDevice& Device() { return device_; }
    RecordingClipboard& Clipboard() { return clipboard_; }
    ScriptedWebRequests& ScriptedWeb() { return scriptedWeb_; }
    ScriptedAdNetwork& PrimaryAds() { return primaryAds_; }
    ScriptedAdNetwork& SecondaryAds() { return secondaryAds_; }
    RecordingAnalyticsSink& Analytics() { return analytics_; }

  private:
    std::string ownedDataDirectory_;
    ManualClock clock_;
    std::unique_ptr<DiskFileSystem> files_;
    DiskResources resources_;
    MemoryPreferences preferences_;
    RecordingSoundOutput sound_;
    ScriptedInput input_;
    FixedScreen screen_;
    HeadlessDevice device_;
    RecordingClipboard clipboard_;
    ScriptedWebRequests scriptedWeb_;
    platform::WebRequests& web_;
    ScriptedAdNetwork primaryAds_;
    ScriptedAdNetwork secondaryAds_;
    RecordingAnalyticsSink analytics_;
    std::unique_ptr<engine::GameContext> context_;
    std::unique_ptr<engine::GameContext::Scope> scope_;
};

}  // namespace vandor::backends::headless
