#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/DiskFileSystem.h"
#include "backends/common/DiskResources.h"
#include "backends/common/JsonPreferences.h"
#include "backends/common/LetterboxScreen.h"
#include "backends/common/RealClock.h"
#include "backends/common/TouchTracker.h"
#include "backends/desktop/GameWindow.h"
#include "backends/desktop/ads/AdOverlayInput.h"
#include "backends/desktop/ads/HouseAdBanner.h"
#include "backends/desktop/ads/HouseAdCard.h"
#include "backends/desktop/ads/HouseAdNetwork.h"
#include "backends/desktop/device/DesktopDevice.h"
#include "backends/desktop/device/JsonLinesAnalyticsSink.h"
#include "backends/desktop/device/SdlClipboard.h"
#include "backends/desktop/input/InputBindings.h"
#include "backends/desktop/input/ScreenInput.h"
#include "backends/desktop/net/CurlWebRequests.h"
#include "backends/desktop/render/Renderer.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixerSoundOutput.h"
#include "engine/core/GameContext.h"

#include <SDL_events.h>

namespace vandor::engine {
class ScreenStack;
}

namespace vandor::backends::desktop {

class SdlAudioDevice;

struct DesktopOptions {
    int windowWidth = 540;
    int windowHeight = 960;
    bool vsync = true;
    std::string rendererDriver;   // empty: see ChooseRenderDriver
    std::string assetsDirectory;  // empty: the build's assets folder
    std::string dataDirectory;    // empty: the user's data folder
    bool sound = true;
    // Automated runs (screenshots, benchmarks) keep playing without focus.
    bool pauseWhenInBackground = true;
    std::string title = "Keyfall";
    // SteadySeconds when the process began (0: not known); the first frame finished (shown,
    // or read back for a screenshot) logs how long after it came.
    double startedAt = 0.0;
    WebOptions web;
};

// The desktop as the game's device: an SDL2 window with the letterboxed
// portrait screen, a real clock, touches from the touch screen, the mouse and
// the keyboard, preferences and saves in the user's data folder, the sound
// card, and a renderer for the engine's stage. Owns a current game context.
class DesktopHost {
    struct Opened {};  // only Open() makes hosts

  public:
    // Where a key's stand-in touch lands, in screen pixels; none: no touch.
    using KeyTarget = std::function<std::optional<engine::Vec2>(KeyAction)>;

    // None, with the reason, when there is no display to open a window on.
    static std::unique_ptr<DesktopHost> Open(const DesktopOptions& options, std::string* whyNot);
    DesktopHost(Opened, const DesktopOptions& options, std::unique_ptr<GameWindow> window);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Bound keys that play columns or press the start tile become touches here.
    void SetKeyTarget(KeyTarget target) { keyTarget_ = std::move(target); }
    // Every bound key press, after its touch (if any) was made.
    void SetKeyHandler(std::function<void(KeyAction)> handler) { keyHandler_ = std::move(handler); }
    // The game's screens take the window's clicks, wheel, drags, typed text
    // and Escape (ScreenInput); null hands them back to the key handler alone.
    void SetScreens(engine::ScreenStack* stack);
    // Pause, resume and focus changes reach the game through Context().AppLifecycle():
    // losing focus or being minimised pauses the app, focus or a restore resumes it.

    // Starts a frame: the clock, the touches, the window's events. False once
    // the player closed the window or the game asked to quit.
    bool BeginFrame();
    // Starts a logic frame standing for the moment `at` (seconds of SteadySeconds): only
    // the events that came by then are handled; later ones wait for a later frame, so
    // frames run back to back after a draw still see each touch in its own frame.
    bool BeginLogicFrame(double at);
    // Runs the game's frame.
    void Update();
    // Draws the stage into the back buffer; Present shows it. The window itself shows
    // from the first draw on.
    void Draw();
    void Present();
    // What the last Draw drew, as a PNG file.
    bool SaveScreenshot(const std::string& path);

    void ToggleFullscreen();
    bool InBackground() const { return inBackground_; }
    const GameWindow& Window() const { return *window_; }

    engine::GameContext& Context() { return *context_; }
    RealClock& Clock() { return clock_; }
    TouchTracker& Input() { return input_; }
    LetterboxScreen& Screen() { return screen_; }
    DesktopDevice& Device() { return *device_; }
    SdlClipboard& Clipboard() { return clipboard_; }
    JsonPreferences& Preferences() { return *preferences_; }
    DiskResources& Resources() { return resources_; }
    DiskFileSystem& Files() { return *files_; }
    Renderer& GetRenderer() { return *renderer_; }
    CurlWebRequests& Web() { return *web_; }
    // The card both house advertising networks show; it takes every tap while up.
    HouseAdCard& AdCard() { return *adCard_; }
    HouseAdBanner& AdBanner() { return *adBanner_; }
    JsonLinesAnalyticsSink& Analytics() { return *analytics_; }
    engine::audio::MixerSoundOutput& Sound() { return *sound_; }

  private:
    void HandleEvent(const SDL_Event& event);
    // An event's moment in SteadySeconds, from SDL's millisecond stamp.
    double EventSeconds(const SDL_Event& event) const;
    void HandleWindowEvent(const SDL_Event& event);
    void HandleKey(const SDL_Event& event, bool down);
    void SetBackground(bool background);
    void SetFocus(bool focused);
    void UpdateScreenSize();
    // The first time: logs how long after the start the first frame was finished.
    void NoteFrameFinished();
    // A window position (in window coordinates) in screen pixels.
    engine::Vec2 WindowToScreen(float x, float y) const;
    // A window position in canvas units; none in the letterbox.
    std::optional<engine::Vec2> WindowToCanvas(float x, float y) const;

    DesktopOptions options_;
    std::unique_ptr<GameWindow> window_;
    RealClock clock_;
    std::unique_ptr<DiskFileSystem> files_;
    DiskResources resources_;
    std::unique_ptr<JsonPreferences> preferences_;
    engine::audio::Mixer mixer_;
    std::unique_ptr<engine::audio::MixerSoundOutput> sound_;
    std::unique_ptr<SdlAudioDevice> audioDevice_;
    TouchTracker input_;
    LetterboxScreen screen_;
    std::unique_ptr<DesktopDevice> device_;
    SdlClipboard clipboard_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<CurlWebRequests> web_;
    std::unique_ptr<HouseAdCard> adCard_;
    std::unique_ptr<HouseAdBanner> adBanner_;
    std::unique_ptr<HouseAdNetwork> primaryAds_;
    std::unique_ptr<HouseAdNetwork> secondaryAds_;
    std::unique_ptr<AdOverlayInput> adInput_;
    std::unique_ptr<JsonLinesAnalyticsSink> analytics_;
    std::unique_ptr<engine::GameContext> context_;
    std::unique_ptr<engine::GameContext::Scope> scope_;
    std::unique_ptr<ScreenInput> screenInput_;
    KeyTarget keyTarget_;
    std::function<void(KeyAction)> keyHandler_;
    bool hadFocus_ = false;
    bool focused_ = false;
    bool inBackground_ = false;
    bool quit_ = false;
    // Events read from SDL but not yet due, oldest first.
    std::vector<SDL_Event> pendingEvents_;
    // SteadySeconds at SDL's tick 0.
    double ticksOrigin_ = 0.0;
    double lastDraw_ = -1.0;
    bool frameFinished_ = false;
    bool shown_ = false;
};

}  // namespace vandor::backends::desktop
