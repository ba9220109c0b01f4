// The window's events for the game's screens, as fabricated SDL events: what
// reaches the text field, the scroll view, the buttons and the Back action.
#include "backends/desktop/input/ScreenInput.h"

#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>

#include <gtest/gtest.h>

#include "backends/headless/HeadlessHost.h"
#include "engine/screens/ScreenStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"

namespace vandor::backends::desktop {
namespace {

using engine::Vec2;

// A text field at canvas y 1000..1100 and a 200-unit scroll view at 600..800 whose 600-unit
// content holds a button 200 units up from its bottom (canvas 400..500 at rest: out of view).
class FormScene : public engine::SceneController {
  public:
    using SceneController::SceneController;
    // The scene owns its widgets. Members are destroyed in reverse order, so the row goes before
    // the scroll view whose content is its parent.
    std::unique_ptr<engine::InputField> field;
    std::unique_ptr<engine::ScrollView> scroll;
    std::unique_ptr<engine::Button> row;
    std::unique_ptr<engine::Button> ok;
    int rowClicks = 0;
    int okClicks = 0;
    int backs = 0;

  protected:
    void OnCreate() override {
        auto& ui = Context().Get<engine::UiSystem>();
        field = std::make_unique<engine::InputField>(ui, "field");
        field->SetSize({500.0f, 100.0f});
        field->SetLocalPosition({0.0f, 1000.0f, 0.0f});
        field->SetParent(&Root());
        scroll = std::make_unique<engine::ScrollView>("scroll");
        scroll->SetSize({500.0f, 200.0f});
        scroll->SetLocalPosition({0.0f, 600.0f, 0.0f});
        scroll->SetParent(&Root());
        // At rest the content's top meets the view's top at 800, so its bottom lies at 800 - 600 =
        // 200 and the row at 200 + 200 = 400. The offset can grow to 600 - 200 = 400.
        scroll->SetContentSize({500.0f, 600.0f});
        row = std::make_unique<engine::Button>(ui, "row");
        row->SetSize({500.0f, 100.0f});
        row->SetLocalPosition({0.0f, 200.0f, 0.0f});
        row->SetParent(&scroll->Content());
        row->AddOnClick([this] { ++rowClicks; });
        ok = std::make_unique<engine::Button>(ui, "ok");
        ok->SetSize({200.0f, 100.0f});
        ok->SetLocalPosition({700.0f, 100.0f, 0.0f});
        ok->SetParent(&Root());
        ok->AddOnClick([this] { ++okClicks; });
    }
    // Back is only counted and the screen stays open, so one test can send several in a row.
    void OnBack() override { ++backs; }
};

// The window shows the canvas one to one, y down, with a 100-pixel letterbox on the right.
CanvasMapping Mapping() {
    CanvasMapping mapping;
    // Points in the letterbox or outside the window have no canvas point. The upper bounds are
    // exclusive: x 1079 maps, x 1080 does not.
    mapping.fromWindow = [](float x, float y) -> std::optional<Vec2> {
        if (x < 0.0f || x >= 1080.0f || y < 0.0f || y >= 1920.0f) {
            return std::nullopt;
        }
        return Vec2{x, 1920.0f - y};
    };
    // The width includes the letterbox: 1080 + 100. Finger() divides by the same size.
    mapping.windowSize = [] { return Vec2{1180.0f, 1920.0f}; };
    return mapping;
}

// Only the scancode is filled in, the key symbol stays zero. The repeat flag marks the further
// key-downs of a held key.
SDL_Event Key(SDL_Scancode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event Text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds. The event starts zeroed, so the text
    // stays terminated even when it is cut short.
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

// A mouse event at a canvas point.
SDL_Event Mouse(Uint32 type, Vec2 canvas) {
    SDL_Event event{};
    event.type = type;
    const int x = static_cast<int>(canvas.x);
    const int y = static_cast<int>(1920.0f - canvas.y);
    // Motion and button events are different members of the SDL_Event union, so only the one
    // matching the type may be filled.
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        // Every motion claims the left button is down, even one sent after a release.
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

SDL_Event Wheel(Vec2 canvas, float notches, bool flipped = false) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The whole-number field drops any fraction, while preciseY keeps it: 0.5 notches gives 0 and
    // 0.5.
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = static_cast<int>(canvas.x);
    event.wheel.mouseY = static_cast<int>(1920.0f - canvas.y);
    return event;
}

// SDL gives finger positions as fractions of the window, not pixels: canvas (800, 150) becomes
// about (0.678, 0.922). The fixed ids make down, motion and up belong to one finger.
SDL_Event Finger(Uint32 type, Vec2 canvas) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 3;
    event.tfinger.fingerId = 1;
    event.tfinger.x = canvas.x / 1180.0f;
    event.tfinger.y = (1920.0f - canvas.y) / 1920.0f;
    return event;
}

struct ScreenInputTest : ::testing::Test {
    // The body runs once all members below are built, so the stack is ready. The tests use the
    // form's widgets at once, so OnCreate must have run by the end of the step.
    ScreenInputTest() {
        stack.Register<FormScene>("Feedback");
        stack.OpenScreen("Feedback");
        host.Step();
        form = stack.FindAs<FormScene>("Feedback");
    }
    void Click(Vec2 at) {
        input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, at));
        input.Handle(Mouse(SDL_MOUSEBUTTONUP, at));
    }

    // Declaration order matters: the stack and UI references come out of the host's context, and
    // the input is built from both.
    headless::HeadlessHost host;
    engine::ScreenStack& stack = host.Context().Get<engine::ScreenStack>();
    engine::UiSystem& ui = host.Context().Get<engine::UiSystem>();
    ScreenInput input{stack, ui, Mapping()};
    FormScene* form = nullptr;
};

TEST_F(ScreenInputTest, TypedTextBackspaceAndEnterReachTheFocusedFieldAndKeysStayOffTheBoard) {
    int ended = 0;
    form->field->EditEnded().Subscribe([&](const std::string&) { ++ended; });
    // Handle returns true when it takes the event and false when it leaves it for others, here the
    // board.
    EXPECT_FALSE(input.Handle(Key(SDL_SCANCODE_D))) << "no field focused: a column key";
    EXPECT_TRUE(input.Handle(Text("d"))) << "text without a field is dropped";
    EXPECT_EQ(form->field->GetText(), "");

    Click({100.0f, 1050.0f});
    ASSERT_TRUE(form->field->IsFocused());
    EXPECT_TRUE(input.Typing());
    EXPECT_TRUE(input.Handle(Key(SDL_SCANCODE_D))) << "while typing, a letter is not a column";
    input.Handle(Text("d"));
    input.Handle(Text("\xc3\xa9t\xc3\xa9!"));
    EXPECT_EQ(form->field->GetText(), "d\xc3\xa9t\xc3\xa9!");
    // Two erasures remove "!" and then the last accented letter, which is two bytes in UTF-8.
    // Erasing by byte would leave half a character behind.
    EXPECT_TRUE(input.Handle(Key(SDL_SCANCODE_BACKSPACE)));
    input.Handle(Key(SDL_SCANCODE_BACKSPACE, true));  // held: it keeps erasing
    EXPECT_EQ(form->field->GetText(), "d\xc3\xa9t");
    EXPECT_FALSE(input.Handle(Key(SDL_SCANCODE_F11))) << "full screen still switches";

    EXPECT_TRUE(input.Handle(Key(SDL_SCANCODE_RETURN)));
    EXPECT_FALSE(form->field->IsFocused());
    EXPECT_EQ(ended, 1);
    input.Handle(Text("x"));
    EXPECT_EQ(form->field->GetText(), "d\xc3\xa9t");
    EXPECT_EQ(form->backs, 0) << "Enter is not Back";
}

TEST_F(ScreenInputTest, EscapeIsBackUnlessTypingWhenItOnlyEndsTheTyping) {
    EXPECT_TRUE(input.Handle(Key(SDL_SCANCODE_ESCAPE)));
    EXPECT_EQ(form->backs, 1);
    input.Handle(Key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_EQ(form->backs, 1) << "a held Escape is one Back";
    input.Handle(Key(SDL_SCANCODE_AC_BACK));
    EXPECT_EQ(form->backs, 2);

    // The count carries on from 2: the Escape that ends the typing adds nothing, the one after it
    // makes 3.
    Click({100.0f, 1050.0f});
    ASSERT_TRUE(form->field->IsFocused());
    EXPECT_TRUE(input.Handle(Key(SDL_SCANCODE_ESCAPE)));
    EXPECT_FALSE(form->field->IsFocused());
    EXPECT_EQ(form->backs, 2) << "the first Escape closes the keyboard";
    input.Handle(Key(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(form->backs, 3);
}

TEST_F(ScreenInputTest, TheWheelScrollsTheViewUnderThePointerOnly) {
    struct Case {
        const char* name;
        Vec2 at;
        float notches;
        bool flipped;
        bool taken;
        // The expected offset after the event, not the change it makes.
        float offset;
    };
    // The rows run in order on one view, each starting where the last one ended: one step, 0, one
    // step, then the cap of 400. Ten notches must therefore cover what is left after the first
    // step. The last two rows turn the wheel up, which would lower the offset if it were wrongly
    // applied; turning it down would be hidden by the cap.
    const Case cases[] = {
        {"toward the player: further down the list",
         {100.0f, 700.0f},
         -1.0f,
         false,
         true,
         ScreenInput::kWheelStep},
        {"away from the player: back up", {100.0f, 700.0f}, 1.0f, false, true, 0.0f},
        {"a flipped wheel turns the other way",
         {100.0f, 700.0f},
         1.0f,
         true,
         true,
         ScreenInput::kWheelStep},
        {"far down: held at the end of the content", {100.0f, 700.0f}, -10.0f, false, true, 400.0f},
        {"not over the view", {100.0f, 900.0f}, 1.0f, false, false, 400.0f},
        {"in the letterbox", {1100.0f, 700.0f}, 1.0f, false, false, 400.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(input.Handle(Wheel(c.at, c.notches, c.flipped)), c.taken) << c.name;
        EXPECT_EQ(form->scroll->Offset().y, c.offset) << c.name;
    }
}

TEST_F(ScreenInputTest, AStillPressTapsWhereItBeganADragScrollsAndTapsNothing) {
    Click({800.0f, 150.0f});
    EXPECT_EQ(form->okClicks, 1);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, {800.0f, 150.0f}));
    EXPECT_EQ(form->okClicks, 1) << "the tap comes with the release";
    // Moves 5 across and 10 up, about 11 units, and both points lie on the button.
    input.Handle(Mouse(SDL_MOUSEMOTION, {805.0f, 160.0f}));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, {805.0f, 160.0f}));
    EXPECT_EQ(form->okClicks, 2) << "a small wobble is still a tap";

    // The row sits below the view until the content is drawn 150 units up.
    Click({100.0f, 450.0f});
    // The click hit the row's resting place at 400..500, but the view shows only 600..800, so the
    // hidden row must not take it.
    EXPECT_EQ(form->rowClicks, 0);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, {100.0f, 620.0f}));
    input.Handle(Mouse(SDL_MOUSEMOTION, {100.0f, 630.0f}));
    EXPECT_EQ(form->scroll->Offset().y, 0.0f) << "under the threshold nothing moves";
    input.Handle(Mouse(SDL_MOUSEMOTION, {100.0f, 700.0f}));
    input.Handle(Mouse(SDL_MOUSEMOTION, {100.0f, 770.0f}));
    input.Handle(Mouse(SDL_MOUSEMOTION, {100.0f, 900.0f}));  // off the view: the same drag
    // The offset is the whole distance from the press, 900 - 620 = 280. It includes the first 10
    // units that moved nothing and the part travelled above the view.
    EXPECT_EQ(form->scroll->Offset().y, 280.0f);
    input.Handle(Mouse(SDL_MOUSEMOTION, {100.0f, 750.0f}));
    // The last motion left the offset at 750 - 620 = 130, and the release further down does not
    // change it. The row now spans 530..630, so this release lands on it, exactly where the press
    // began. Only the drag in between keeps it from being a tap.
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, {100.0f, 620.0f}));
    EXPECT_EQ(form->scroll->Offset().y, 130.0f);
    EXPECT_EQ(form->rowClicks, 0) << "a drag that came back is no tap";

    // Of the row only 600..630 shows in the view, and 620 lies in that strip.
    Click({100.0f, 620.0f});
    EXPECT_EQ(form->rowClicks, 1) << "the row, now in view, takes the tap";
    // This motion still reports the left button as held, so the view stays put only if the earlier
    // release ended the press.
    input.Handle(Mouse(SDL_MOUSEMOTION, {100.0f, 900.0f}));
    EXPECT_EQ(form->scroll->Offset().y, 130.0f) << "a released mouse drags nothing";
}

TEST_F(ScreenInputTest, FingersTapAndDragLikeTheMouseAndTheLetterboxTakesNoTap) {
    EXPECT_FALSE(input.Handle(Finger(SDL_FINGERDOWN, {800.0f, 150.0f})))
        << "the board still sees the finger";
    input.Handle(Finger(SDL_FINGERUP, {800.0f, 150.0f}));
    EXPECT_EQ(form->okClicks, 1);

    input.Handle(Finger(SDL_FINGERDOWN, {100.0f, 620.0f}));
    input.Handle(Finger(SDL_FINGERMOTION, {100.0f, 720.0f}));
    input.Handle(Finger(SDL_FINGERUP, {100.0f, 720.0f}));
    // The drag is 720 - 620 = 100 units. The tolerance is for rounding, as finger positions pass
    // through fractions of the window; the mouse tests use whole pixels and compare exactly.
    EXPECT_NEAR(form->scroll->Offset().y, 100.0f, 0.5f);

    // Window x 1150 is past the canvas edge at 1080, so neither the press nor the release has a
    // canvas point. The next pair starts on the button and loses its point only at the release.
    Click({1150.0f, 150.0f});
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, {800.0f, 150.0f}));
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, {1150.0f, 150.0f}));
    EXPECT_EQ(form->okClicks, 1) << "a press dragged into the letterbox is no tap";
}

}  // namespace
}  // namespace vandor::backends::desktop
