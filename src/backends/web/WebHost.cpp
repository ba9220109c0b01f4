#include "backends/web/WebHost.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "backends/web/BrowserCalls.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/screens/ScreenStack.h"

namespace vandor::backends::web {

using engine::Log;

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kPreferencesFile = "preferences.json";
constexpr float kWheelStep = 160.0f;     // canvas units a notch of the wheel scrolls
constexpr float kDragThreshold = 24.0f;  // canvas units before a press is a drag

double BrowserSeconds() {
    return kf_now_ms() / 1000.0;
}

float Distance(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A column key (D F J K), the start key (Space, Enter): the board's action, else none.
std::optional<int> BoardKey(const std::string& code) {
    if (code == "KeyD") {
        return 0;
    }
    if (code == "KeyF") {
        return 1;
    }
    if (code == "KeyJ") {
        return 2;
    }
    if (code == "KeyK") {
        return 3;
    }
    if (code == "Space" || code == "Enter" || code == "NumpadEnter") {
        return -1;
    }
    return std::nullopt;
}

WebHost& HostOf(void* user) {
    return *static_cast<WebHost*>(user);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    WebHost& host = HostOf(user);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) {
            continue;
        }
        PageEvent page;
        page.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PageEvent::Kind::Press
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PageEvent::Kind::Move
                    : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PageEvent::Kind::Release
                                                         : PageEvent::Kind::Cancel;
        page.pointer = touch.identifier;
        page.timestamp = event->timestamp;
        page.received = kf_now_ms();
        const engine::Vec2 at =
            host.FromPage(static_cast<float>(touch.targetX), static_cast<float>(touch.targetY));
        page.x = at.x;
        page.y = at.y;
        host.Queue(std::move(page));
    }
    return EM_TRUE;  // no page scroll, no mouse copies of the fingers
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button != 0) {
        return EM_FALSE;
    }
    WebHost& host = HostOf(user);
    PageEvent page;
    page.timestamp = event->timestamp;
    page.received = kf_now_ms();
    page.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? PageEvent::Kind::Press
                : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? PageEvent::Kind::Move
                                                     : PageEvent::Kind::Release;
    const engine::Vec2 at =
        host.FromPage(static_cast<float>(event->targetX), static_cast<float>(event->targetY));
    page.x = at.x;
    page.y = at.y;
    host.Queue(std::move(page));
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void* user) {
    WebHost& host = HostOf(user);
    PageEvent page;
    page.kind = PageEvent::Kind::Wheel;
    const engine::Vec2 at = host.FromPage(static_cast<float>(event->mouse.targetX),
                                          static_cast<float>(event->mouse.targetY));
    page.x = at.x;
    page.y = at.y;
    // Lines or pixels: a notch is about 100 pixels or 3 lines.
    const double notches = event->deltaMode == DOM_DELTA_PIXEL  ? event->deltaY / 100.0
                           : event->deltaMode == DOM_DELTA_LINE ? event->deltaY / 3.0
                                                                : event->deltaY;
    page.wheelY = static_cast<float>(notches);
    host.Queue(std::move(page));
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    if (event->repeat) {
        return EM_TRUE;
    }
    PageEvent page;
    page.kind =
        type == EMSCRIPTEN_EVENT_KEYDOWN ? PageEvent::Kind::KeyDown : PageEvent::Kind::KeyUp;
    page.code = event->code;
    const bool ours = BoardKey(page.code).has_value() || page.code == "Escape";
    HostOf(user).Queue(std::move(page));
    return ours ? EM_TRUE : EM_FALSE;  // the browser keeps its own keys
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    HostOf(user).SetBackground(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebHost::WebHost(const Options& options)
    : options_(options),
      clock_(&BrowserSeconds),
      files_(std::make_unique<SyncedFileSystem>(options.dataDirectory, [] { kf_files_sync(); })),
      resources_(options.assetsDirectory) {
    if (kf_canvas_open() == 0) {
        Log::Error("The page has no canvas to draw on");
    }
    preferences_ = std::make_unique<JsonPreferences>(
        *files_, files_->PersistentDataPath() + "/" + kPreferencesFile);
    sound_ = std::make_unique<engine::audio::MixerSoundOutput>(resources_, mixer_);
    if (options.sound) {
        audio_ = std::make_unique<WebAudioDevice>(mixer_);
    }
    const std::string language = PageLanguage();
    Log::Info("Page language: {}", language);
    device_ = std::make_unique<WebDevice>(*files_, language);
    renderer_ = std::make_unique<WebRenderer>(resources_);
    UpdateScreenSize();
    context_ = std::make_unique<engine::GameContext>(
        engine::PlatformServices{clock_, *files_, resources_, *preferences_, *sound_, input_,
                                 screen_, *device_, web_, clipboard_, ads_, ads_, analytics_});
    scope_ = std::make_unique<engine::GameContext::Scope>(*context_);
    ListenToPage();
}

WebHost::~WebHost() {
    emscripten_html5_remove_all_event_listeners();
    preferences_->Save();
    scope_.reset();
    context_.reset();
    audio_.reset();
    renderer_.reset();
}

void WebHost::ListenToPage() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, &OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibility);
}

void WebHost::UpdateScreenSize() {
    int width = 0;
    int height = 0;
    kf_canvas_size(&width, &height, &cssPerPixel_);
    if (cssPerPixel_ <= 0.0f) {
        cssPerPixel_ = 1.0f;
    }
    screen_.Resize(width, height);
}

std::optional<engine::Vec2> WebHost::ToStage(float x, float y) const {
    const engine::Vec2 p = screen_.FromWindow(x, y);
    if (!screen_.Contains(p) || screen_.Width() <= 0 || screen_.Height() <= 0) {
        return std::nullopt;
    }
    return engine::Vec2{p.x * engine::Stage::kCanvasWidth / static_cast<float>(screen_.Width()),
                        p.y * engine::Stage::kCanvasHeight / static_cast<float>(screen_.Height())};
}

bool WebHost::Frame() {
    clock_.BeginFrame();
    UpdateScreenSize();
    input_.BeginFrame();
    std::vector<PageEvent> events;
    events.swap(pending_);
    for (const PageEvent& event : events) {
        Apply(event);
    }
    web_.Pump();
    context_->Tick();
    renderer_->DrawFrame(context_->Get<engine::Stage>(), screen_.Area(), clock_.DeltaTime());
    return !device_->QuitRequested();
}

void WebHost::Apply(const PageEvent& event) {
    const TouchSource source =
        event.pointer < 0 ? TouchSource::Mouse() : TouchSource::Finger(0, event.pointer);
    const engine::Vec2 p = screen_.FromWindow(event.x, event.y);
    switch (event.kind) {
        case PageEvent::Kind::Press:
            if (screen_.Contains(p)) {
                input_.Press(source, p.x, p.y);
                NotePressDelay(event);
            }
            ScreenPress(event.pointer, event.x, event.y);
            break;
        case PageEvent::Kind::Move:
            input_.Move(source, p.x, p.y);
            ScreenMove(event.pointer, event.x, event.y);
            break;
        case PageEvent::Kind::Release:
            input_.Release(source, p.x, p.y);
            ScreenRelease(event.pointer, event.x, event.y);
            break;
        case PageEvent::Kind::Cancel:
            input_.Release(source, p.x, p.y);
            std::erase_if(pointers_, [&](const Pointer& at) { return at.id == event.pointer; });
            break;
        case PageEvent::Kind::Wheel:
            if (screens_ != nullptr) {
                if (const auto at = ToStage(event.x, event.y)) {
                    // Turned away from the player the wheel shows what lies above.
                    screens_->Scroll(*at, {0.0f, -event.wheelY * kWheelStep});
                }
            }
            break;
        case PageEvent::Kind::KeyDown:
        case PageEvent::Kind::KeyUp:
            ApplyKey(event);
            break;
    }
}

void WebHost::NotePressDelay(const PageEvent& event) {
    if (event.timestamp <= 0.0) {
        return;
    }
    if (pressDelaysMs_.size() >= kDelaysKept) {
        pressDelaysMs_.erase(pressDelaysMs_.begin());
        handlerDelaysMs_.erase(handlerDelaysMs_.begin());
    }
    const double now = kf_now_ms();
    pressDelaysMs_.push_back(now - event.timestamp);
    handlerDelaysMs_.push_back(now - event.received);
}

void WebHost::ApplyKey(const PageEvent& event) {
    // Keys stand in for fingers with ids of their own (a code's first letters).
    std::int64_t id = 0;
    std::memcpy(&id, event.code.data(), std::min(event.code.size(), sizeof(id)));
    const TouchSource source = TouchSource::Key(static_cast<int>(id & 0x7FFFFFFF));
    if (event.kind == PageEvent::Kind::KeyUp) {
        input_.Release(source);
        return;
    }
    if (event.code == "Escape") {
        if (screens_ != nullptr) {
            screens_->Back();
        }
        return;
    }
    if (const auto column = BoardKey(event.code); column && keyTarget_) {
        if (const auto point = keyTarget_(*column)) {
            input_.Press(source, point->x, point->y);
        }
    }
}

void WebHost::ScreenPress(std::int64_t pointer, float x, float y) {
    const auto at = ToStage(x, y);
    if (screens_ == nullptr || !at ||
        std::any_of(pointers_.begin(), pointers_.end(),
                    [&](const Pointer& p) { return p.id == pointer; })) {
        return;
    }
    pointers_.push_back({pointer, *at, *at, false});
}

void WebHost::ScreenMove(std::int64_t pointer, float x, float y) {
    const auto at = ToStage(x, y);
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.id == pointer; });
    if (screens_ == nullptr || !at || it == pointers_.end()) {
        return;
    }
    if (!it->dragging && Distance(*at, it->pressedAt) < kDragThreshold) {
        return;
    }
    // Once it is a drag, the content follows the whole way from the press.
    const engine::Vec2 from = it->dragging ? it->last : it->pressedAt;
    it->dragging = true;
    screens_->Scroll(it->pressedAt, {at->x - from.x, at->y - from.y});
    it->last = *at;
}

void WebHost::ScreenRelease(std::int64_t pointer, float x, float y) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.id == pointer; });
    if (it == pointers_.end()) {
        return;
    }
    const Pointer released = *it;
    pointers_.erase(it);
    const auto at = ToStage(x, y);
    // A press that stayed put taps where it began; a drag taps nothing.
    if (screens_ != nullptr && !released.dragging && at &&
        Distance(*at, released.pressedAt) < kDragThreshold) {
        screens_->Tap(released.pressedAt);
    }
}

void WebHost::SetBackground(bool background) {
    if (background == inBackground_) {
        return;
    }
    inBackground_ = background;
    if (background) {
        input_.CancelAll();
    }
    Log::Info("Application {}", background ? "paused (the tab is hidden)" : "resumed");
    context_->AppLifecycle().Raise(background ? platform::AppLifecycleEvent::Paused
                                              : platform::AppLifecycleEvent::Resumed);
    if (background) {
        preferences_->Save();
    }
}

}  // namespace vandor::backends::web
