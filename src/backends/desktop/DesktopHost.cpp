/*
 * Ties the window, input, sound, ads and storage to one game context and drives it frame by frame.
 * A frame begins by advancing the clock and the touches, then handles the SDL events that are due,
 * runs the game's tick, draws and presents. Events are offered to the ads first, then to the
 * game's screens, and what is left becomes touches, key actions or lifecycle changes. The context
 * refers to services the host owns, so construction builds it after them and the destructor takes
 * it down before them.
 */
#include "backends/desktop/DesktopHost.h"

#include <algorithm>
#include <limits>

#include <SDL.h>
#include <SDL_ttf.h>

#include "backends/common/SystemLanguage.h"
#include "backends/common/UserDataFolder.h"
#include "backends/desktop/audio/SdlAudioDevice.h"
#include "backends/desktop/render/PngFile.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/ui/UiSystem.h"

namespace vandor::backends::desktop {

using engine::Log;

namespace {

constexpr const char* kPreferencesFile = "preferences.json";
// The house advertising card lies over everything the game draws.
constexpr int kAdCardLayerOrder = 1000;

}  // namespace

std::unique_ptr<DesktopHost> DesktopHost::Open(const DesktopOptions& options, std::string* whyNot) {
    // The window comes first because it is the step that can fail with a reason; no host exists
    // until it is open.
    auto window = GameWindow::Open({options.title, options.windowWidth, options.windowHeight,
                                    options.vsync, options.rendererDriver},
                                   whyNot);
    if (!window) {
        return nullptr;
    }
    return std::make_unique<DesktopHost>(Opened{}, options, std::move(window));
}

DesktopHost::DesktopHost(Opened, const DesktopOptions& options, std::unique_ptr<GameWindow> window)
    : options_(options),
      window_(std::move(window)),
      files_(std::make_unique<DiskFileSystem>(
          options.dataDirectory.empty() ? UserDataFolder() : options.dataDirectory)),
      resources_(options.assetsDirectory.empty() ? DefaultAssetsDirectory()
                                                 : options.assetsDirectory) {
    // The path comes from files_, which the initializer list has already set up.
    preferences_ = std::make_unique<JsonPreferences>(
        *files_, files_->PersistentDataPath() + files_->DirectorySeparator() + kPreferencesFile);
    sound_ = std::make_unique<engine::audio::MixerSoundOutput>(resources_, mixer_);
    if (options.sound) {
        audioDevice_ = std::make_unique<SdlAudioDevice>(mixer_);
    }
    // Nothing will be heard: decode nothing. Else decode beside the frames: the piano's 88
    // samples would hold up the first one.
    if (!audioDevice_ || !audioDevice_->IsOpen()) {
        sound_->SetSilent(true);
    } else {
        sound_->DecodeInBackground(true);
    }
    const std::string language = SystemLanguageFromEnvironment();
    device_ = std::make_unique<DesktopDevice>(
        clock_, LoadOrCreateDeviceIdentifier(files_->PersistentDataPath()), language);
    renderer_ = std::make_unique<Renderer>(window_->Renderer(), resources_, language);
    web_ = std::make_unique<CurlWebRequests>(options.web);
    adCard_ = std::make_unique<HouseAdCard>(clock_, *device_);
    adBanner_ = std::make_unique<HouseAdBanner>(*device_);
    // Both networks share one card and one banner, so either can put its advertisement on the same
    // overlay.
    primaryAds_ = std::make_unique<HouseAdNetwork>(*adCard_, *adBanner_);
    secondaryAds_ = std::make_unique<HouseAdNetwork>(*adCard_, *adBanner_);
    adInput_ =
        std::make_unique<AdOverlayInput>(*adCard_, *adBanner_, &window_->Window(),
                                         [this](float x, float y) { return WindowToCanvas(x, y); });
    analytics_ = std::make_unique<JsonLinesAnalyticsSink>(files_->PersistentDataPath() +
                                                          files_->DirectorySeparator() +
                                                          JsonLinesAnalyticsSink::kFileName);
    UpdateScreenSize();
    // Matches SDL's tick counter to SteadySeconds. If that reads 50.0 at tick 2000, the origin is
    // 48.0, and an event stamped 2500 happened at 50.5.
    ticksOrigin_ = SteadySeconds() - static_cast<double>(SDL_GetTicks64()) / 1000.0;
    // The services are members of this host and must outlive the context.
    context_ = std::make_unique<engine::GameContext>(engine::PlatformServices{
        clock_, *files_, resources_, *preferences_, *sound_, input_, screen_, *device_, *web_,
        clipboard_, *primaryAds_, *secondaryAds_, *analytics_});
    scope_ = std::make_unique<engine::GameContext::Scope>(*context_);
    // The banner gets order 999, one below the card, so the card covers it.
    context_->Get<engine::Stage>().AddLayer(adBanner_->Root(), nullptr, kAdCardLayerOrder - 1);
    context_->Get<engine::Stage>().AddLayer(adCard_->Root(), nullptr, kAdCardLayerOrder);
}

DesktopHost::~DesktopHost() {
    // Closing ends the app's life: like a phone app sent away, the game is
    // paused first (it saves its player there), then the preferences are written.
    screenInput_.reset();
    // A host already in the background has raised Paused before; a second one would pause the game
    // twice.
    if (!inBackground_) {
        context_->AppLifecycle().Raise(platform::AppLifecycleEvent::Paused);
    }
    preferences_->Save();
    // The game goes first (it may still play or save), then the sound card
    // (it reads the output's samples), then drawing, then SDL.
    scope_.reset();
    context_.reset();
    if (audioDevice_ && audioDevice_->IsOpen()) {
        Log::Info("Sound: {} plays, {} skipped while their sample decoded, {} without a free voice",
                  sound_->Plays(), sound_->UndecodedPlays(), sound_->RefusedPlays());
    }
    audioDevice_.reset();
    renderer_.reset();
    // Comes after the renderer is gone, so anything it holds from SDL_ttf is released while the
    // library still runs.
    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
    window_.reset();
}

void DesktopHost::UpdateScreenSize() {
    int width = 0;
    int height = 0;
    window_->PixelSize(width, height);
    screen_.Resize(width, height);
}

engine::Vec2 DesktopHost::WindowToScreen(float x, float y) const {
    // Window coordinates and drawable pixels differ on high-density displays.
    int windowWidth = 0;
    int windowHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(&window_->Window(), &windowWidth, &windowHeight);
    window_->PixelSize(pixelWidth, pixelHeight);
    // A window 540 units wide with 1080 pixels gives a factor of 2, so x = 100 becomes 200. A
    // window without size uses 1 instead of dividing by zero.
    const float sx =
        windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
    const float sy = windowHeight > 0
                         ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight)
                         : 1.0f;
    return screen_.FromWindow(x * sx, y * sy);
}

std::optional<engine::Vec2> DesktopHost::WindowToCanvas(float x, float y) const {
    const engine::Vec2 p = WindowToScreen(x, y);
    // Besides the letterbox, this turns away an empty screen, which the divisions below could not
    // handle.
    if (!screen_.Contains(p) || screen_.Width() <= 0 || screen_.Height() <= 0) {
        return std::nullopt;
    }
    // Scales by the share of the screen: a point halfway across lands at half of kCanvasWidth,
    // whatever the window size.
    return engine::Vec2{p.x * engine::Stage::kCanvasWidth / static_cast<float>(screen_.Width()),
                        p.y * engine::Stage::kCanvasHeight / static_cast<float>(screen_.Height())};
}

void DesktopHost::SetScreens(engine::ScreenStack* stack) {
    if (stack == nullptr) {
        screenInput_.reset();
        SDL_StopTextInput();
        return;
    }
    CanvasMapping mapping;
    mapping.fromWindow = [this](float x, float y) { return WindowToCanvas(x, y); };
    // Asked anew on each call and given in window coordinates, not pixels, so it follows a resize.
    mapping.windowSize = [this] {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(&window_->Window(), &width, &height);
        return engine::Vec2{static_cast<float>(width), static_cast<float>(height)};
    };
    screenInput_ = std::make_unique<ScreenInput>(*stack, context_->Get<engine::UiSystem>(),
                                                 std::move(mapping));
    // SDL sends typed characters as text events only while text input is on; the null case above
    // turns it off again.
    SDL_StartTextInput();
}

bool DesktopHost::BeginFrame() {
    // With no time limit, everything SDL has queued counts as due.
    return BeginLogicFrame(std::numeric_limits<double>::infinity());
}

bool DesktopHost::BeginLogicFrame(double at) {
    // The clock and touches move on before events are read, so a press handled below is still
    // Began when the game's frame runs.
    clock_.BeginFrame();
    input_.BeginFrame();
    SDL_Event event;
    // SDL's queue is emptied even when some events are not due yet; those wait in pendingEvents_
    // in the order they arrived.
    while (SDL_PollEvent(&event) != 0) {
        pendingEvents_.push_back(event);
    }
    // SDL stamps whole milliseconds, on a clock matched to ours only to the millisecond:
    // an event up to one early still counts, so none waits a frame for rounding alone.
    constexpr double kStampSlack = 0.001;
    std::size_t handled = 0;
    // Stops at the first event that is not due, so later ones cannot overtake it. For `at` = 10.0,
    // an event at 10.0005 is handled and one at 10.002 waits.
    while (handled < pendingEvents_.size() &&
           EventSeconds(pendingEvents_[handled]) - kStampSlack <= at) {
        HandleEvent(pendingEvents_[handled]);
        ++handled;
    }
    pendingEvents_.erase(pendingEvents_.begin(),
                         pendingEvents_.begin() + static_cast<std::ptrdiff_t>(handled));
    device_->ExpireOverlays();
    return !quit_ && !device_->QuitRequested();
}

double DesktopHost::EventSeconds(const SDL_Event& event) const {
    // The stamp is the low 32 bits of SDL_GetTicks64; widen it against the current tick.
    const Uint64 now = SDL_GetTicks64();
    // Borrows the high half of the current tick, which is one step too far if the low half wrapped
    // after the event. With now = 0x100000005 and a stamp of 0xFFFFFFFE, the joined value lies
    // ahead of now; taking off 2^32 puts it 7 ms before.
    Uint64 stamp = (now & ~Uint64{0xFFFFFFFF}) | event.common.timestamp;
    // The second test keeps the unsigned subtraction from going below zero before the first wrap.
    if (stamp > now && stamp >= (Uint64{1} << 32)) {
        stamp -= Uint64{1} << 32;
    }
    return ticksOrigin_ + static_cast<double>(stamp) / 1000.0;
}

void DesktopHost::HandleEvent(const SDL_Event& event) {
    // An event taken here goes no further, so a tap on an advertisement doesn't also play the game
    // underneath.
    if (adInput_->Handle(event)) {
        return;
    }
    if (screenInput_ && screenInput_->Handle(event)) {
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetBackground(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetBackground(false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; skipping those
            // keeps a finger from counting twice.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                const engine::Vec2 p = WindowToScreen(static_cast<float>(event.button.x),
                                                      static_cast<float>(event.button.y));
                // Only the press has to be inside the screen. Moves and releases go through from
                // anywhere, so a drag that leaves it still ends.
                if (screen_.Contains(p)) {
                    input_.Press(TouchSource::Mouse(), p.x, p.y);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                const engine::Vec2 p = WindowToScreen(static_cast<float>(event.motion.x),
                                                      static_cast<float>(event.motion.y));
                // Without a button held there is no live mouse touch, and the tracker ignores the
                // move.
                input_.Move(TouchSource::Mouse(), p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                const engine::Vec2 p = WindowToScreen(static_cast<float>(event.button.x),
                                                      static_cast<float>(event.button.y));
                input_.Release(TouchSource::Mouse(), p.x, p.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            int windowWidth = 0;
            int windowHeight = 0;
            SDL_GetWindowSize(&window_->Window(), &windowWidth, &windowHeight);
            // Goes through window coordinates to share the pixel scaling: 0.5 in a window 540 wide
            // is 270.
            const engine::Vec2 p =
                WindowToScreen(event.tfinger.x * static_cast<float>(windowWidth),
                               event.tfinger.y * static_cast<float>(windowHeight));
            // The device is part of the identity, so equal finger ids on two touch devices remain
            // separate touches.
            const TouchSource source =
                TouchSource::Finger(event.tfinger.touchId, event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                if (screen_.Contains(p)) {
                    input_.Press(source, p.x, p.y);
                }
            } else if (event.type == SDL_FINGERMOTION) {
                input_.Move(source, p.x, p.y);
            } else {
                input_.Release(source, p.x, p.y);
            }
            break;
        }
        default:
            break;
    }
}

void DesktopHost::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            hadFocus_ = true;
            // Coming back: resumed first, then the focus, as on a phone.
            SetBackground(false);
            // A restored window doesn't necessarily have the keyboard focus, so only the real
            // focus event reports it.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                SetFocus(true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // The reverse of coming back: the focus goes first, then the app is paused.
            SetFocus(false);
            // Some window systems never focus a new window; only a window that
            // had focus can lose it.
            if (hadFocus_ || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                SetBackground(true);
            }
            break;
        default:
            break;
    }
}

void DesktopHost::HandleKey(const SDL_Event& event, bool down) {
    // Auto-repeat would otherwise call the key handler again and again while a key is held.
    if (event.key.repeat != 0) {
        return;
    }
    const auto action = ActionForKey(event.key.keysym.scancode);
    if (!action) {
        return;
    }
    const TouchSource source = TouchSource::Key(event.key.keysym.scancode);
    // Also reached for keys that made no touch; the tracker then finds nothing to release.
    if (!down) {
        input_.Release(source);
        return;
    }
    // No return here: the key handler below still hears about this action.
    if (*action == KeyAction::ToggleFullscreen) {
        ToggleFullscreen();
    }
    const bool playsTouch = ColumnOf(*action).has_value() || *action == KeyAction::PressStart;
    if (playsTouch && keyTarget_) {
        // When the target gives no point, no touch is made, but the handler still runs.
        if (const auto point = keyTarget_(*action)) {
            input_.Press(source, point->x, point->y);
        }
    }
    if (keyHandler_) {
        keyHandler_(*action);
    }
}

void DesktopHost::SetBackground(bool background) {
    // With pausing switched off, inBackground_ keeps its initial false, so neither Paused nor
    // Resumed is raised from here.
    if (!options_.pauseWhenInBackground || background == inBackground_) {
        return;
    }
    inBackground_ = background;
    if (background) {
        // The releases may never arrive once the window is away, and a held touch would then stay
        // down after the return.
        input_.CancelAll();
    }
    Log::Info("Application {}", background ? "paused (in the background)" : "resumed");
    context_->AppLifecycle().Raise(background ? platform::AppLifecycleEvent::Paused
                                              : platform::AppLifecycleEvent::Resumed);
}

void DesktopHost::SetFocus(bool focused) {
    // focused_ starts false, so losing a focus that was never gained raises nothing.
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    context_->AppLifecycle().Raise(focused ? platform::AppLifecycleEvent::FocusGained
                                           : platform::AppLifecycleEvent::FocusLost);
}

void DesktopHost::Update() {
    // Web and advertising work runs before the tick, so whatever it changes is in place for the
    // game's same frame.
    web_->Pump();
    adCard_->Update();
    primaryAds_->Pump();
    secondaryAds_->Pump();
    context_->Tick();
}

void DesktopHost::Draw() {
    const auto& stage = context_->Get<engine::Stage>();
    // Effects drawn move by the time between draws, not between logic frames.
    const float now = clock_.RealtimeSinceStartup();
    // lastDraw_ starts at -1, so the first draw takes the clock's own step. Later steps are
    // capped, which keeps effects from leaping after a long stall.
    const float dt = lastDraw_ < 0.0 ? clock_.DeltaTime()
                                     : std::clamp(static_cast<float>(now - lastDraw_), 0.0f,
                                                  RealClock::kMaxDeltaSeconds);
    lastDraw_ = now;
    renderer_->DrawFrame(stage, screen_.Area(), device_->Overlays(), now, dt);
    if (!shown_) {
        // Before the present or the read-back: some drivers keep no pixels for a window
        // that is not mapped.
        shown_ = true;
        SDL_ShowWindow(&window_->Window());
    }
}

void DesktopHost::NoteFrameFinished() {
    if (frameFinished_) {
        return;
    }
    frameFinished_ = true;
    // An unknown start skips the log line only; the frame is already marked as finished.
    if (options_.startedAt > 0.0) {
        Log::Info("First frame shown {:.1f} ms after start",
                  (SteadySeconds() - options_.startedAt) * 1000.0);
    }
}

void DesktopHost::Present() {
    SDL_RenderPresent(&window_->Renderer());
    NoteFrameFinished();
}

bool DesktopHost::SaveScreenshot(const std::string& path) {
    // Has to come after Draw and before Present, since SDL doesn't promise to keep the back buffer
    // once it is presented.
    const std::optional<PixelImage> image = window_->ReadPixels();
    if (!image) {
        return false;
    }
    // Reading the pixels waited for the frame to be drawn to the end, as a present does.
    NoteFrameFinished();
    return WritePngFile(path, *image);
}

void DesktopHost::ToggleFullscreen() {
    window_->ToggleFullscreen();
    // Measured right away instead of waiting for the resize event, so touches and drawing use the
    // new size at once.
    UpdateScreenSize();
}

}  // namespace vandor::backends::desktop
