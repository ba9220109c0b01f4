/*
 * Runs the game in a browser tab. Event callbacks turn touches, the mouse, the wheel and keys into
 * PageEvents and queue them; Frame drains the queue into the touch tracker and the screen stack,
 * ticks the game and draws the stage. The full-screen toggle, the offer of the text box and a tab
 * being hidden act inside the browser's own event instead. Positions go from CSS pixels to canvas
 * pixels in the callbacks, then to screen pixels or stage units when applied, using the scale and
 * screen size that Frame refreshes. Typed text is fetched from the page once a frame.
 */
#include "backends/web/WebHost.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "backends/web/BrowserCalls.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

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
    // These codes name physical keys, not letters, so the columns stay under the same fingers on
    // other keyboard layouts.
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
        // Minus one is the start key, which ApplyKey turns into an empty column for the key
        // target. An empty result from here means the key is not the board's at all.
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
        // The list also holds fingers that merely rest on the page; without this skip they would
        // repeat another finger's event as their own.
        if (!touch.isChanged) {
            continue;
        }
        PageEvent page;
        page.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PageEvent::Kind::Press
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PageEvent::Kind::Move
                    : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PageEvent::Kind::Release
                                                         : PageEvent::Kind::Cancel;
        page.pointer = touch.identifier;
        // The browser's time of the event and the time this handler ran are kept apart, so that
        // NotePressDelay can tell the wait before the handler from the wait for the frame.
        page.timestamp = event->timestamp;
        page.received = kf_now_ms();
        const engine::Vec2 at =
            host.FromPage(static_cast<float>(touch.targetX), static_cast<float>(touch.targetY));
        page.x = at.x;
        page.y = at.y;
        host.Queue(std::move(page));
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            host.OfferKeyboard(at.x, at.y);
        }
    }
    return EM_TRUE;  // no page scroll, no mouse copies of the fingers
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    // Button 0 is the main button; presses and releases of the others are left to the browser.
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
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        host.OfferKeyboard(at.x, at.y);
    }
    return EM_TRUE;  // nor does the canvas take the focus from the page's text box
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
    // A pixel delta of 50 is half a notch, which later scrolls 80 canvas units. A delta in pages
    // is taken as that many notches.
    page.wheelY = static_cast<float>(notches);
    host.Queue(std::move(page));
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (std::strcmp(event->code, "F11") == 0) {
        // The browser grants full screen only inside the key's own event.
        if (down && !event->repeat) {
            kf_fullscreen_toggle();
        }
        return EM_TRUE;
    }
    // While the page's text box has the focus the letters are text (its own handlers
    // send them); a key let go still lifts the finger it put down before.
    const bool typing = kf_text_active() != 0;
    // Neither case queues a press. While typing, EM_FALSE lets the letter reach the text box;
    // otherwise a held key's repeats are swallowed, as the finger it stands for is already down.
    if ((event->repeat || typing) && down) {
        return typing ? EM_FALSE : EM_TRUE;
    }
    PageEvent page;
    page.kind = down ? PageEvent::Kind::KeyDown : PageEvent::Kind::KeyUp;
    page.code = event->code;
    // Worked out before page is moved into the queue, since its code cannot be relied on
    // afterwards.
    const bool ours = !typing && (BoardKey(page.code).has_value() || page.code == "Escape");
    HostOf(user).Queue(std::move(page));
    return ours ? EM_TRUE : EM_FALSE;  // the browser keeps its own keys
}

// The topmost text field under a stage point that would take the focus.
engine::InputField* FieldUnder(engine::Node& node, engine::Vec2 at) {
    // Children are searched before their parent and from last to first, so the later sibling
    // counts as the one on top. A field that is not interactable or not under the point does not
    // end the search, and one behind it can still be found.
    const auto& children = node.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (engine::InputField* found = FieldUnder(**it, at)) {
            return found;
        }
    }
    auto* field = dynamic_cast<engine::InputField*>(&node);
    return field != nullptr && field->Interactable() && field->ContainsWorldPoint(at) ? field
                                                                                      : nullptr;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    // Done at once and not through the queue: browsers stop animation frames in a hidden tab, so a
    // queued pause would wait until the tab is shown again.
    HostOf(user).SetBackground(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

// The order of construction follows what each part needs: preferences and the device need files_,
// the sound output needs the mixer, and the context is given all of the services. The listeners
// come last because their callbacks use the host directly; a hidden tab, for one, raises an event
// on context_.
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
    // With sound off the mixer and its output are still made, so the context gets a sound service
    // either way; only audio_ stays empty, and Audio() then returns null.
    if (options.sound) {
        audio_ = std::make_unique<WebAudioDevice>(mixer_);
    }
    const std::string language = PageLanguage();
    Log::Info("Page language: {}", language);
    device_ = std::make_unique<WebDevice>(*files_, language);
    renderer_ = std::make_unique<WebRenderer>(resources_);
    // Sizes the screen before the context is made, so the game does not start on an unsized one.
    UpdateScreenSize();
    context_ = std::make_unique<engine::GameContext>(
        engine::PlatformServices{clock_, *files_, resources_, *preferences_, *sound_, input_,
                                 screen_, *device_, web_, clipboard_, ads_, ads_, analytics_});
    scope_ = std::make_unique<engine::GameContext::Scope>(*context_);
    ListenToPage();
}

WebHost::~WebHost() {
    // The listeners go first, since they hold a raw pointer to this host and a late event would
    // reach members already gone. This removes all listeners set through Emscripten's HTML5
    // interface, including those of other code in the program.
    emscripten_html5_remove_all_event_listeners();
    preferences_->Save();
    // The scope was made on the context and ends before it; the context ends while the services it
    // was given still exist.
    scope_.reset();
    context_.reset();
    audio_.reset();
    renderer_.reset();
}

void WebHost::ListenToPage() {
    // The host's address is registered as user data, so the host must stay where it is for as long
    // as the listeners are set.
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, &OnWheel);
    // Keys are heard on the window because a canvas gets key events only while it has the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibility);
}

void WebHost::UpdateScreenSize() {
    int width = 0;
    int height = 0;
    kf_canvas_size(&width, &height, &cssPerPixel_);
    // FromPage divides by this scale, so zero or less falls back to one. At 0.5, a point 100 CSS
    // pixels from the corner becomes canvas pixel 200.
    if (cssPerPixel_ <= 0.0f) {
        cssPerPixel_ = 1.0f;
    }
    screen_.Resize(width, height);
}

std::optional<engine::Vec2> WebHost::ToStage(float x, float y) const {
    const engine::Vec2 p = screen_.FromWindow(x, y);
    // The size test also keeps the divisions below from dividing by zero.
    if (!screen_.Contains(p) || screen_.Width() <= 0 || screen_.Height() <= 0) {
        return std::nullopt;
    }
    // The position is kept as a share of the screen: a quarter of the way across gives a quarter
    // of kCanvasWidth at any window size.
    return engine::Vec2{p.x * engine::Stage::kCanvasWidth / static_cast<float>(screen_.Width()),
                        p.y * engine::Stage::kCanvasHeight / static_cast<float>(screen_.Height())};
}

// The order of the steps matters. The clock, the screen size and the tracker start the frame
// before events are applied, and events and typed text are in before Tick so that the game sees
// them in this frame. The text box and the fonts follow after Tick, which may change the focus or
// the language. A frame in which the game asks to quit is still drawn.
bool WebHost::Frame() {
    clock_.BeginFrame();
    UpdateScreenSize();
    input_.BeginFrame();
    std::vector<PageEvent> events;
    // Swapped out so that the loop walks a list nothing can add to; an event queued meanwhile
    // waits for the next frame.
    events.swap(pending_);
    for (const PageEvent& event : events) {
        Apply(event);
    }
    TakeTypedText();
    web_.Pump();
    context_->Tick();
    FollowFocusedField();
    FollowLanguage();
    renderer_->DrawFrame(context_->Get<engine::Stage>(), screen_.Area(), clock_.DeltaTime());
    return !device_->QuitRequested();
}

void WebHost::Apply(const PageEvent& event) {
    // A negative pointer is the mouse; others are the browser's touch identifiers and serve as
    // finger ids.
    const TouchSource source =
        event.pointer < 0 ? TouchSource::Mouse() : TouchSource::Finger(0, event.pointer);
    const engine::Vec2 p = screen_.FromWindow(event.x, event.y);
    switch (event.kind) {
        case PageEvent::Kind::Press:
            // Only a press has to lie inside the screen. Moves and releases are passed on from
            // anywhere, so a finger that went down inside can be lifted over the letterbox.
            if (screen_.Contains(p)) {
                input_.Press(source, p.x, p.y);
                NotePressDelay(event);
            }
            // The tracker takes screen pixels, while the screen functions get the canvas point and
            // convert it themselves with ToStage.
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
            // The entry is dropped without going through ScreenRelease, so a touch the browser
            // takes away never taps.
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
    // Both lists are trimmed and extended together, so one index means the same press in each; the
    // oldest leaves first.
    if (pressDelaysMs_.size() >= kDelaysKept) {
        pressDelaysMs_.erase(pressDelaysMs_.begin());
        handlerDelaysMs_.erase(handlerDelaysMs_.begin());
    }
    // A press stamped at 1000 ms, handled at 1004 and applied at 1012 is noted as 12 and 8.
    const double now = kf_now_ms();
    pressDelaysMs_.push_back(now - event.timestamp);
    handlerDelaysMs_.push_back(now - event.received);
}

void WebHost::ApplyKey(const PageEvent& event) {
    // Keys stand in for fingers with ids of their own (a code's first letters).
    std::int64_t id = 0;
    // Up to eight characters are copied, but the mask below keeps 31 bits, which on little-endian
    // WebAssembly are the first four ASCII characters. KeyD and KeyF differ in the fourth and so
    // get different ids. A new board key must differ from the others within those four, or the two
    // would share a finger.
    std::memcpy(&id, event.code.data(), std::min(event.code.size(), sizeof(id)));
    const TouchSource source = TouchSource::Key(static_cast<int>(id & 0x7FFFFFFF));
    // The release needs no position or target and goes out for any key, so a finger put down
    // earlier is lifted even if typing has begun or the target has changed since.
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
    // The target may answer with no point, for instance when it has no place for that column, and
    // the key then presses nothing.
    if (const auto column = BoardKey(event.code); column && keyTarget_) {
        if (const auto point =
                keyTarget_(*column >= 0 ? std::optional<int>(*column) : std::nullopt)) {
            input_.Press(source, point->x, point->y);
        }
    }
}

void WebHost::ScreenPress(std::int64_t pointer, float x, float y) {
    const auto at = ToStage(x, y);
    // A pointer that is already down is not added again: an id has at most one entry, which the
    // searches in ScreenMove and ScreenRelease count on.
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
    // A move over the letterbox scrolls nothing and leaves last alone, so the next move inside
    // makes up the whole way.
    if (screens_ == nullptr || !at || it == pointers_.end()) {
        return;
    }
    // Below the threshold the press may still become a tap. Pressed at x 100, a move to 110 does
    // nothing, a move to 130 scrolls by the full 30, and a further move to 135 scrolls by 5.
    if (!it->dragging && Distance(*at, it->pressedAt) < kDragThreshold) {
        return;
    }
    // Once it is a drag, the content follows the whole way from the press.
    const engine::Vec2 from = it->dragging ? it->last : it->pressedAt;
    it->dragging = true;
    // The scroll is addressed to the point of the press, so a drag that wanders off a list still
    // speaks to the place where it began.
    screens_->Scroll(it->pressedAt, {at->x - from.x, at->y - from.y});
    it->last = *at;
}

void WebHost::ScreenRelease(std::int64_t pointer, float x, float y) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.id == pointer; });
    if (it == pointers_.end()) {
        return;
    }
    // Copied because the erase ends the iterator. The entry goes even if the release falls in the
    // letterbox, which frees the id for a later press.
    const Pointer released = *it;
    pointers_.erase(it);
    const auto at = ToStage(x, y);
    // A press that stayed put taps where it began; a drag taps nothing.
    if (screens_ != nullptr && !released.dragging && at &&
        Distance(*at, released.pressedAt) < kDragThreshold) {
        screens_->Tap(released.pressedAt);
    }
}

void WebHost::OfferKeyboard(float x, float y) {
    const auto at = ToStage(x, y);
    if (screens_ == nullptr || !at) {
        return;
    }
    if (engine::InputField* field = FieldUnder(screens_->Root(), *at)) {
        if (const auto box = FieldBox(*field)) {
            kf_text_follow(box->x, box->y, box->width, box->height, box->fontPx);
            // Remembered for FollowFocusedField: if the game then focuses this field and the box
            // is unchanged, nothing is sent again; if no field gets the focus, the page's box is
            // closed.
            textBox_ = box;
        }
    }
}

std::optional<WebHost::TextBox> WebHost::FieldBox(engine::InputField& field) const {
    const auto& area = screen_.Area();
    if (area.width <= 0 || area.height <= 0) {
        return std::nullopt;
    }
    // Stage units (lower-left origin) to canvas pixels (upper-left origin), then CSS pixels.
    const float sx = static_cast<float>(area.width) / engine::Stage::kCanvasWidth;
    const float sy = static_cast<float>(area.height) / engine::Stage::kCanvasHeight;
    engine::Label& label = field.TextLabel();
    const engine::Vec3 origin = label.WorldPosition();
    const engine::Vec3 scale = label.WorldScale();
    const float left = static_cast<float>(area.x) + origin.x * sx;
    const float width = label.Size().x * std::fabs(scale.x) * sx;
    const float height = label.Size().y * std::fabs(scale.y) * sy;
    // The y axis is flipped and the height taken off to reach the upper edge. With a scale of 1
    // and no letterbox, an origin 100 above the bottom and a height of 40 put the top at
    // kCanvasHeight minus 140.
    const float top =
        static_cast<float>(area.y) + (engine::Stage::kCanvasHeight - origin.y) * sy - height;
    const engine::TextVisual* text = label.Text();
    // A label without a text visual counts as having font size 40.
    const float px = (text != nullptr ? text->fontSize : 40.0f) * std::fabs(scale.y) * sy;
    // The box begins where the typed text ends, so what an input method composes shows
    // after it, as in a phone's own text field.
    const std::string& typed = field.GetText();
    const float typedWidth =
        typed.empty() ? 0.0f : kf_text_width(typed.data(), static_cast<int>(typed.size()), px, 0);
    // Long text stops pushing the box two font sizes before the right edge, so there is room left
    // to compose in. With width 300 and px 40 the limit is 220: text 100 wide starts the box at
    // 100, text 500 wide at 220, leaving 80. A label narrower than two font sizes keeps its box at
    // the left edge.
    const float start = left + std::min(typedWidth, std::max(0.0f, width - 2.0f * px));
    TextBox box;
    box.x = start * cssPerPixel_;
    box.y = top * cssPerPixel_;
    box.width = (left + width - start) * cssPerPixel_;
    box.height = height * cssPerPixel_;
    box.fontPx = px * cssPerPixel_;
    return box;
}

void WebHost::TakeTypedText() {
    auto* ui = context_->Find<engine::UiSystem>();
    char* text = nullptr;
    // Drained until the page reports 0, even without a UiSystem, so that old typing does not turn
    // up in a later frame.
    for (int kind = kf_text_next(&text); kind != 0; kind = kf_text_next(&text)) {
        if (ui != nullptr) {
            if (kind == 1 && text != nullptr) {
                ui->TypeText(text);
            } else if (kind == 2) {
                ui->EraseBack();
            } else if (kind == 3) {
                // Enter, or the page's text box let go: done typing, as a phone's keyboard closes.
                ui->Focus(nullptr);
            }
        }
        // The page hands over each string to be freed here; the reset keeps a next item without
        // text from freeing it twice.
        std::free(text);
        text = nullptr;
    }
}

void WebHost::FollowFocusedField() {
    const auto* ui = context_->Find<engine::UiSystem>();
    engine::InputField* field = ui != nullptr ? ui->Focused() : nullptr;
    std::optional<TextBox> box;
    // A field that is hidden or not interactable counts as no field, so the page's box closes
    // although the focus is still set.
    if (field != nullptr && field->ActiveInHierarchy() && field->Interactable()) {
        box = FieldBox(*field);
    }
    // This runs once a frame, so the page is called only on a change. Typing can be one, because
    // the box begins where the text ends; so can a resized canvas.
    if (box == textBox_) {
        return;
    }
    if (box) {
        kf_text_follow(box->x, box->y, box->width, box->height, box->fontPx);
    } else {
        kf_text_close();
    }
    textBox_ = box;
}

void WebHost::FollowLanguage() {
    const auto* localization = context_->Find<engine::Localization>();
    // language_ is the last name sent to the page, which keeps the call to changes only.
    if (localization == nullptr || localization->CurrentLanguage() == language_) {
        return;
    }
    language_ = localization->CurrentLanguage();
    kf_text_language(language_.c_str());
}

void WebHost::SetBackground(bool background) {
    // The same state reported twice is ignored, so the game gets paused and resumed in turn.
    if (background == inBackground_) {
        return;
    }
    inBackground_ = background;
    if (background) {
        // Fingers and keys let go while the tab is hidden may never be reported, so held touches
        // end before the game hears of the pause.
        input_.CancelAll();
    }
    Log::Info("Application {}", background ? "paused (the tab is hidden)" : "resumed");
    context_->AppLifecycle().Raise(background ? platform::AppLifecycleEvent::Paused
                                              : platform::AppLifecycleEvent::Resumed);
    // Saved after the event, so that what its listeners change is written too. A hidden tab can be
    // closed without the destructor ever running.
    if (background) {
        preferences_->Save();
    }
}

}  // namespace vandor::backends::web
