#include "backends/desktop/DesktopHost.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include <SDL.h>
#include <SDL_ttf.h>

#include "backends/common/SystemLanguage.h"
#include "backends/common/UserDataFolder.h"
#include "backends/desktop/audio/SdlAudioDevice.h"
#include "backends/desktop/render/PngFile.h"
#include "backends/desktop/render/RenderDriverChoice.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/ui/UiSystem.h"

namespace vandor::backends::desktop {

using engine::Log;

namespace {

constexpr const char* kPreferencesFile = "preferences.json";
// The house advertising card lies over everything the game draws.
constexpr int kAdCardLayerOrder = 1000;

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The window's first size: the requested one, shrunk to fit the display.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) {
        return;
    }
    if (height <= usable.h) {
        return;
    }
    const int maxHeight = usable.h * 9 / 10;
    {
        width = width * maxHeight / height;
        height = maxHeight;
    }
}

}  // namespace

std::optional<std::string> MissingDisplayReason() {
    if (HasEnvironment("SDL_VIDEODRIVER")) {
        return std::nullopt;  // the caller chose a driver (offscreen, dummy, ...)
    }
    if (!HasEnvironment("DISPLAY") && !HasEnvironment("WAYLAND_DISPLAY")) {
        return std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    return std::nullopt;
}

std::unique_ptr<DesktopHost> DesktopHost::Open(const DesktopOptions& options, std::string* whyNot) {
    const auto fail = [&](std::string reason) -> std::unique_ptr<DesktopHost> {
        if (whyNot != nullptr) {
            *whyNot = std::move(reason);
        }
        return nullptr;
    };
    if (auto missing = MissingDisplayReason()) {
        return fail(*missing);
    }
    // With only an X display named, skip probing for Wayland (and its noise).
    if (!HasEnvironment("SDL_VIDEODRIVER") && !HasEnvironment("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Touch screens report fingers themselves; SDL's mouse copies of them would tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail(std::string("the video system did not start: ") + SDL_GetError());
    }
    // When no window system answers, SDL falls back to drawing nowhere; unless
    // that was asked for, it means there is no display.
    const std::string driver =
        SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (!HasEnvironment("SDL_VIDEODRIVER") &&
        (driver == "offscreen" || driver == "dummy" || driver.empty())) {
        SDL_Quit();
        return fail("no window system answered");
    }
    int width = options.windowWidth;
    int height = options.windowHeight;
    FitToDisplay(width, height);
    // Hidden until its first frame is drawn: the player never sees it empty, and the GL
    // renderer remakes it with its own visual without mapping it twice.
    SDL_Window* window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        std::string reason = std::string("no window could be opened: ") + SDL_GetError();
        SDL_Quit();
        return fail(std::move(reason));
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    const RenderDriverChoice choice =
        ChooseRenderDriver({options.rendererDriver, HasEnvironment("SDL_RENDER_DRIVER"), driver,
                            GraphicsDeviceReachable()});
    if (!choice.reason.empty()) {
        Log::Info("Renderer: {}", choice.reason);
    }
    if (!choice.driver.empty()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice.driver.c_str());
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Drawing in software on X11 goes straight to the window's shared-memory
    // image; routing it through a GL texture costs more than the drawing itself.
    if (driver == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const Uint32 flags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer == nullptr) {
        Log::Warning("No accelerated renderer ({}); drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::string reason = std::string("no renderer for the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return fail(std::move(reason));
    }
    return std::make_unique<DesktopHost>(Opened{}, options, window, renderer);
}

DesktopHost::DesktopHost(Opened, const DesktopOptions& options, SDL_Window* window,
                         SDL_Renderer* renderer)
    : options_(options),
      window_(window),
      sdlRenderer_(renderer),
      files_(std::make_unique<DiskFileSystem>(
          options.dataDirectory.empty() ? UserDataFolder() : options.dataDirectory)),
      resources_(options.assetsDirectory.empty() ? DefaultAssetsDirectory()
                                                 : options.assetsDirectory) {
    SDL_RendererInfo info{};
    const std::string driver =
        SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    // Off-screen drivers accept vsync but never wait for a display.
    const bool realDisplay = driver != "offscreen" && driver != "dummy";
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) {
        // The software renderer reports vsync, but its presents never wait.
        const bool software = std::string_view(info.name) == "software";
        vsyncActive_ = realDisplay && !software && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::Info("Video: {}, renderer: {}{}", SDL_GetCurrentVideoDriver(), info.name,
                  vsyncActive_ ? ", vsync" : "");
    }
    SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_BLEND);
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
    renderer_ = std::make_unique<Renderer>(*sdlRenderer_, resources_, language);
    web_ = std::make_unique<CurlWebRequests>(options.web);
    adCard_ = std::make_unique<HouseAdCard>(clock_, *device_);
    adBanner_ = std::make_unique<HouseAdBanner>(*device_);
    primaryAds_ = std::make_unique<HouseAdNetwork>(*adCard_, *adBanner_);
    secondaryAds_ = std::make_unique<HouseAdNetwork>(*adCard_, *adBanner_);
    adInput_ = std::make_unique<AdOverlayInput>(
        *adCard_, *adBanner_, window_, [this](float x, float y) { return WindowToCanvas(x, y); });
    analytics_ = std::make_unique<JsonLinesAnalyticsSink>(files_->PersistentDataPath() +
                                                          files_->DirectorySeparator() +
                                                          JsonLinesAnalyticsSink::kFileName);
    UpdateScreenSize();
    ticksOrigin_ = SteadySeconds() - static_cast<double>(SDL_GetTicks64()) / 1000.0;
    context_ = std::make_unique<engine::GameContext>(engine::PlatformServices{
        clock_, *files_, resources_, *preferences_, *sound_, input_, screen_, *device_, *web_,
        clipboard_, *primaryAds_, *secondaryAds_, *analytics_});
    scope_ = std::make_unique<engine::GameContext::Scope>(*context_);
    context_->Get<engine::Stage>().AddLayer(adBanner_->Root(), nullptr, kAdCardLayerOrder - 1);
    context_->Get<engine::Stage>().AddLayer(adCard_->Root(), nullptr, kAdCardLayerOrder);
}

DesktopHost::~DesktopHost() {
    // Closing ends the app's life: like a phone app sent away, the game is
    // paused first (it saves its player there), then the preferences are written.
    screenInput_.reset();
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
    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void DesktopHost::UpdateScreenSize() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &width, &height) != 0) {
        SDL_GetWindowSize(window_, &width, &height);
    }
    screen_.Resize(width, height);
}

engine::Vec2 DesktopHost::WindowToScreen(float x, float y) const {
    // Window coordinates and drawable pixels differ on high-density displays.
    int windowWidth = 0;
    int windowHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(sdlRenderer_, &pixelWidth, &pixelHeight);
    const float sx =
        windowWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(windowWidth) : 1.0f;
    const float sy = windowHeight > 0
                         ? static_cast<float>(pixelHeight) / static_cast<float>(windowHeight)
                         : 1.0f;
    return screen_.FromWindow(x * sx, y * sy);
}

std::optional<engine::Vec2> DesktopHost::WindowToCanvas(float x, float y) const {
    const engine::Vec2 p = WindowToScreen(x, y);
    if (!screen_.Contains(p) || screen_.Width() <= 0 || screen_.Height() <= 0) {
        return std::nullopt;
    }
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
    mapping.windowSize = [this] {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        return engine::Vec2{static_cast<float>(width), static_cast<float>(height)};
    };
    screenInput_ = std::make_unique<ScreenInput>(*stack, context_->Get<engine::UiSystem>(),
                                                 std::move(mapping));
    SDL_StartTextInput();
}

bool DesktopHost::BeginFrame() {
    return BeginLogicFrame(std::numeric_limits<double>::infinity());
}

bool DesktopHost::BeginLogicFrame(double at) {
    clock_.BeginFrame();
    input_.BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        pendingEvents_.push_back(event);
    }
    // SDL stamps whole milliseconds, on a clock matched to ours only to the millisecond:
    // an event up to one early still counts, so none waits a frame for rounding alone.
    constexpr double kStampSlack = 0.001;
    std::size_t handled = 0;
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
    Uint64 stamp = (now & ~Uint64{0xFFFFFFFF}) | event.common.timestamp;
    if (stamp > now && stamp >= (Uint64{1} << 32)) {
        stamp -= Uint64{1} << 32;
    }
    return ticksOrigin_ + static_cast<double>(stamp) / 1000.0;
}

void DesktopHost::HandleEvent(const SDL_Event& event) {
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
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                const engine::Vec2 p = WindowToScreen(static_cast<float>(event.button.x),
                                                      static_cast<float>(event.button.y));
                if (screen_.Contains(p)) {
                    input_.Press(TouchSource::Mouse(), p.x, p.y);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                const engine::Vec2 p = WindowToScreen(static_cast<float>(event.motion.x),
                                                      static_cast<float>(event.motion.y));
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
            SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
            const engine::Vec2 p =
                WindowToScreen(event.tfinger.x * static_cast<float>(windowWidth),
                               event.tfinger.y * static_cast<float>(windowHeight));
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
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                SetFocus(true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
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
    if (event.key.repeat != 0) {
        return;
    }
    const auto action = ActionForKey(event.key.keysym.scancode);
    if (!action) {
        return;
    }
    const TouchSource source = TouchSource::Key(event.key.keysym.scancode);
    if (!down) {
        input_.Release(source);
        return;
    }
    if (*action == KeyAction::ToggleFullscreen) {
        ToggleFullscreen();
    }
    const bool playsTouch = ColumnOf(*action).has_value() || *action == KeyAction::PressStart;
    if (playsTouch && keyTarget_) {
        if (const auto point = keyTarget_(*action)) {
            input_.Press(source, point->x, point->y);
        }
    }
    if (keyHandler_) {
        keyHandler_(*action);
    }
}

void DesktopHost::SetBackground(bool background) {
    if (!options_.pauseWhenInBackground || background == inBackground_) {
        return;
    }
    inBackground_ = background;
    if (background) {
        input_.CancelAll();
    }
    Log::Info("Application {}", background ? "paused (in the background)" : "resumed");
    context_->AppLifecycle().Raise(background ? platform::AppLifecycleEvent::Paused
                                              : platform::AppLifecycleEvent::Resumed);
}

void DesktopHost::SetFocus(bool focused) {
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    context_->AppLifecycle().Raise(focused ? platform::AppLifecycleEvent::FocusGained
                                           : platform::AppLifecycleEvent::FocusLost);
}

void DesktopHost::Update() {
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
    const float dt = lastDraw_ < 0.0 ? clock_.DeltaTime()
                                     : std::clamp(static_cast<float>(now - lastDraw_), 0.0f,
                                                  RealClock::kMaxDeltaSeconds);
    lastDraw_ = now;
    renderer_->DrawFrame(stage, screen_.Area(), device_->Overlays(), now, dt);
    if (!shown_) {
        // Before the present or the read-back: some drivers keep no pixels for a window
        // that is not mapped.
        shown_ = true;
        SDL_ShowWindow(window_);
    }
}

void DesktopHost::NoteFrameFinished() {
    if (frameFinished_) {
        return;
    }
    frameFinished_ = true;
    if (options_.startedAt > 0.0) {
        Log::Info("First frame shown {:.1f} ms after start",
                  (SteadySeconds() - options_.startedAt) * 1000.0);
    }
}

void DesktopHost::Present() {
    SDL_RenderPresent(sdlRenderer_);
    NoteFrameFinished();
}

bool DesktopHost::SaveScreenshot(const std::string& path) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &width, &height);
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(width > 0 && height > 0
                            ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                            : 0);
    if (width <= 0 || height <= 0 ||
        SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, image.pixels.data(),
                             width * 4) != 0) {
        Log::Error("Cannot read the window's pixels: {}", SDL_GetError());
        return false;
    }
    // Reading the pixels waited for the frame to be drawn to the end, as a present does.
    NoteFrameFinished();
    for (std::uint32_t& pixel : image.pixels) {
        pixel |= 0xFF000000u;  // the window is opaque, whatever its alpha channel holds
    }
    return WritePngFile(path, image);
}

void DesktopHost::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning("Cannot switch full screen: {}", SDL_GetError());
    }
    UpdateScreenSize();
}

int DesktopHost::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

std::string DesktopHost::RendererName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(sdlRenderer_, &info) == 0 ? info.name : "unknown";
}

}  // namespace vandor::backends::desktop
