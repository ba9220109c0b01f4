#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/DiskResources.h"
#include "backends/common/JsonPreferences.h"
#include "backends/common/LetterboxScreen.h"
#include "backends/common/RealClock.h"
#include "backends/common/TouchTracker.h"
#include "backends/web/FetchWebRequests.h"
#include "backends/web/PageEvent.h"
#include "backends/web/SyncedFileSystem.h"
#include "backends/web/WebAudioDevice.h"
#include "backends/web/WebClipboard.h"
#include "backends/web/WebDevice.h"
#include "backends/web/WebRenderer.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixerSoundOutput.h"
#include "engine/core/GameContext.h"
#include "platform/AdNetwork.h"
#include "platform/AnalyticsSink.h"

namespace vandor::engine {
class InputField;
class ScreenStack;
}  // namespace vandor::engine

namespace vandor::backends::web {

// The browser tab as the game's device: the page's canvas with the letterboxed portrait
// screen, touches, the mouse and keys from the page's events, typing through a text box
// of the page's that follows the focused field, F11 for the page's full screen, Web Audio
// under the engine's mixer, preferences and saves in the IndexedDB folder (read before the
// host is made, written back after every save), fetch downloads, and the stage drawn on
// the canvas once per animation frame in fonts that follow the game's language. Owns a
// current game context.
class WebHost {
  public:
    struct Options {
        std::string assetsDirectory = "/assets";
        std::string dataDirectory = "/data";
        bool sound = true;
    };
    // A key's touch on the board, in screen pixels: a column (0-3) or the start key (none).
    using KeyTarget = std::function<std::optional<engine::Vec2>(std::optional<int> column)>;

    explicit WebHost(const Options& options);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Column and start keys become touches where this says.
    void SetKeyTarget(KeyTarget target) { keyTarget_ = std::move(target); }
    // Taps, drags, the wheel and Escape also go to the game's screens.
    void SetScreens(engine::ScreenStack* stack) { screens_ = stack; }

    // A frame: the clock, the page's events, the game's frame, the drawing. False once
    // the game asked to quit.
    bool Frame();
    // Hidden tab: the app is paused (and saves); shown again, resumed.
    void SetBackground(bool background);

    engine::GameContext& Context() { return *context_; }
    RealClock& Clock() { return clock_; }
    TouchTracker& Input() { return input_; }
    LetterboxScreen& Screen() { return screen_; }
    WebAudioDevice* Audio() { return audio_.get(); }
    // For each of the last presses: milliseconds from the browser's event to the frame that
    // gave it to the game (the frame that judges the tap and starts its sound).
    const std::vector<double>& PressDelaysMs() const { return pressDelaysMs_; }
    // The part of it from the page's handler on.
    const std::vector<double>& HandlerDelaysMs() const { return handlerDelaysMs_; }
    // CSS pixels of the page per canvas pixel.
    float CssPerPixel() const { return cssPerPixel_; }
    int DrawCallsLastFrame() const { return renderer_->DrawCallsLastFrame(); }

    // The page's events wait here for the next frame (touches must begin inside a frame).
    void Queue(PageEvent event) { pending_.push_back(std::move(event)); }
    // A press let go at this page point (canvas pixels) on a text field: the page's text
    // box takes the focus at once, inside the browser's event, so that a phone shows its
    // keyboard (the game focuses the field itself in the next frame).
    void OfferKeyboard(float x, float y);
    // A page point (CSS pixels from the canvas's corner) in canvas pixels.
    engine::Vec2 FromPage(float x, float y) const { return {x / cssPerPixel_, y / cssPerPixel_}; }

  private:
    void ListenToPage();
    void Apply(const PageEvent& event);
    void ApplyKey(const PageEvent& event);
    void NotePressDelay(const PageEvent& event);
    void UpdateScreenSize();
    // The page's typed text, erases and Enter, for the focused field.
    void TakeTypedText();
    // The page's text box over the focused field, or closed without one.
    void FollowFocusedField();
    // The fonts follow the game's language (the Han characters differ by language).
    void FollowLanguage();
    // A canvas point in canvas units of the stage; none in the letterbox.
    std::optional<engine::Vec2> ToStage(float x, float y) const;
    void ScreenPress(std::int64_t pointer, float x, float y);
    void ScreenMove(std::int64_t pointer, float x, float y);
    void ScreenRelease(std::int64_t pointer, float x, float y);

    struct Pointer {
        std::int64_t id = 0;
        engine::Vec2 pressedAt;
        engine::Vec2 last;
        bool dragging = false;
    };

    Options options_;
    RealClock clock_;
    std::unique_ptr<SyncedFileSystem> files_;
    DiskResources resources_;
    std::unique_ptr<JsonPreferences> preferences_;
    engine::audio::Mixer mixer_;
    std::unique_ptr<engine::audio::MixerSoundOutput> sound_;
    std::unique_ptr<WebAudioDevice> audio_;
    TouchTracker input_;
    LetterboxScreen screen_;
    float cssPerPixel_ = 1.0f;
    std::unique_ptr<WebDevice> device_;
    WebClipboard clipboard_;
    std::unique_ptr<WebRenderer> renderer_;
    FetchWebRequests web_;
    // The browser shows no advertising, and its analytics go nowhere.
    platform::NoAdNetwork ads_;
    platform::NoAnalyticsSink analytics_;
    std::unique_ptr<engine::GameContext> context_;
    std::unique_ptr<engine::GameContext::Scope> scope_;
    std::vector<PageEvent> pending_;
    std::vector<Pointer> pointers_;
    engine::ScreenStack* screens_ = nullptr;
    KeyTarget keyTarget_;
    static constexpr std::size_t kDelaysKept = 64;
    std::vector<double> pressDelaysMs_;
    std::vector<double> handlerDelaysMs_;
    bool inBackground_ = false;
    // Where the page's text box stands, in CSS pixels; none while it is closed.
    struct TextBox {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float fontPx = 0.0f;
        bool operator==(const TextBox&) const = default;
    };
    std::optional<TextBox> FieldBox(engine::InputField& field) const;
    std::optional<TextBox> textBox_;
    std::string language_;
};

}  // namespace vandor::backends::web
