// The screen stack: lifecycle order, popups, closing, back key, focus, caching,
// motions, the loading overlay and tap routing.

#include "engine/screens/ScreenStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/screens/ClipMotion.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"

namespace vandor::engine {
namespace {

using Journal = std::vector<std::string>;

// A scene motion with fixed lengths that notes when it plays.
class FixedMotion : public SceneMotion {
  public:
    // The journal is the fixture's own, so clip entries fall in order among the scene calls. The
    // lengths are in seconds and tell the stack how long a show or hide lasts; nothing is
    // animated.
    FixedMotion(Journal& journal, float show, float hide)
        : journal_(journal), show_(show), hide_(hide) {}
    float PlayShow() override {
        journal_.push_back("show clip");
        return show_;
    }
    float PlayHide() override {
        journal_.push_back("hide clip");
        return hide_;
    }

  private:
    Journal& journal_;
    float show_;
    float hide_;
};

// The widgets of a test scene, built by one layout function.
struct TestSceneLayout {
    // The layout owns the button; the scene root is only its parent in the widget tree.
    std::unique_ptr<Button> button;
};

TestSceneLayout BuildTestSceneLayout(Widget& root, UiSystem& ui, Rect buttonRect) {
    TestSceneLayout layout;
    layout.button = std::make_unique<Button>(ui, "button");
    layout.button->SetSize({buttonRect.width, buttonRect.height});
    layout.button->SetLocalPosition({buttonRect.x, buttonRect.y, 0.0f});
    layout.button->SetParent(&root);
    return layout;
}

// Notes every lifecycle call as "<scene> <call>" in the shared journal.
class RecordingScene : public SceneController {
  public:
    // The scene keeps a reference to the journal, so notes from all scenes of a test form one
    // sequence and their order across scenes can be checked.
    RecordingScene(GameContext& context, Journal& journal, Rect buttonRect)
        : SceneController(context), journal_(journal), buttonRect_(buttonRect) {}

    bool closesOnBack = true;
    int clicks = 0;
    TestSceneLayout layout;

  protected:
    void OnCreate() override {
        Note("create");
        layout = BuildTestSceneLayout(Root(), Context().Get<UiSystem>(), buttonRect_);
        // The callback captures the scene, which owns the button through its layout, so both have
        // the same lifetime.
        layout.button->AddOnClick([this] { ++clicks; });
    }
    void OnActivate() override {
        // Noted before the base call, so anything that call sets off is journaled after it: a
        // reused scene shows "activate" and then "setup".
        Note("activate");
        SceneController::OnActivate();
    }
    void OnDeactivate() override { Note("deactivate"); }
    void OnReceiveData(const SceneData& data) override {
        // Get returns null both for missing data and for data of another type, so either case is
        // noted as "data none".
        const int* value = data.Get<int>();
        Note(value != nullptr ? "data " + std::to_string(*value) : std::string("data none"));
    }
    void OnFirstFrame() override {
        Note("first frame");
        // The base call is what leads on to OnSetup; without it the expected "setup" entry would
        // be missing.
        SceneController::OnFirstFrame();
    }
    void OnSetup() override { Note("setup"); }
    void OnBack() override {
        Note("back");
        // Closing is the base class's doing, so leaving out its call is how a scene keeps itself
        // open on the back key.
        if (closesOnBack) {
            SceneController::OnBack();
        }
    }

  private:
    void Note(const std::string& call) { journal_.push_back(SceneName() + " " + call); }

    Journal& journal_;
    Rect buttonRect_;
};

// 8 frames a second: every time here is exact in binary.
struct ScreenStackFixture : ::testing::Test {
    ScreenStackFixture() : host(Options()) {}
    static backends::headless::HeadlessHost::Options Options() {
        backends::headless::HeadlessHost::Options options;
        // One Step therefore advances the clock by 0.125 s, the unit in which the waits below are
        // counted.
        options.fps = 8.0f;
        return options;
    }

    void Add(const std::string& name, SceneOptions options = {},
             Rect buttonRect = {0.0f, 0.0f, 100.0f, 100.0f}) {
        stack.Register(
            name,
            [this, buttonRect](GameContext& context) {
                // Counts factory calls, which lets tests tell a scene that was built again from
                // one that was reused.
                ++created;
                return std::make_unique<RecordingScene>(context, journal, buttonRect);
            },
            options);
    }
    RecordingScene& Scene(const std::string& name) {
        // Finds a scene that is open or cached, so tests can also look at one that has been
        // closed.
        auto* scene = stack.FindAs<RecordingScene>(name);
        EXPECT_NE(scene, nullptr) << name;
        return *scene;
    }
    // The journal since the last call.
    Journal Take() { return std::exchange(journal, {}); }

    // The host owns the context that stack refers to, so it has to be declared before stack.
    backends::headless::HeadlessHost host;
    ScreenStack& stack = host.Context().Get<ScreenStack>();
    Journal journal;
    int created = 0;
};

TEST_F(ScreenStackFixture, ANewSceneGetsDataBeforeItsFirstFrameAReusedOneAfterItsSetup) {
    Add("Home");
    // Creation, activation and data happen inside this call; the first frame and the set-up wait
    // for the next Step.
    stack.OpenScreen("Home", 7);
    EXPECT_EQ(Take(), (Journal{"Home create", "Home activate", "Home data 7"}));
    EXPECT_FALSE(Scene("Home").IsStarted());

    host.Step();
    EXPECT_EQ(Take(), (Journal{"Home first frame", "Home setup"}));
    EXPECT_TRUE(Scene("Home").IsStarted());
    host.StepFrames(3);
    EXPECT_EQ(Take(), Journal{}) << "the first-frame set-up runs once";

    stack.Close();
    host.Step();
    EXPECT_EQ(Take(), (Journal{"Home deactivate"}));

    // The cached scene is already started, so its set-up runs within the call, before the data,
    // and no frame is needed.
    stack.OpenScreen("Home", 8);
    EXPECT_EQ(Take(), (Journal{"Home activate", "Home setup", "Home data 8"}));
    host.Step();
    EXPECT_EQ(Take(), Journal{});
    EXPECT_EQ(created, 1);
}

TEST_F(ScreenStackFixture, ASceneReopenedBeforeItsFirstFrameStartsOnce) {
    Add("Home");
    stack.OpenScreen("Home", 1);
    // This close is still pending when the scene is opened again. The second open completes it
    // first, which is why "Home deactivate" appears without a Step.
    stack.Close();
    stack.OpenScreen("Home", 2);
    EXPECT_EQ(Take(), (Journal{"Home create", "Home activate", "Home data 1", "Home deactivate",
                               "Home activate", "Home data 2"}))
        << "not started yet, so its activation runs no set-up";
    host.StepFrames(2);
    EXPECT_EQ(Take(), (Journal{"Home first frame", "Home setup"}));
}

TEST_F(ScreenStackFixture, PopupsStackAboveTheScreenAndCloseTopFirstOnTheNextFrame) {
    for (const char* name : {"Home", "Shop", "Confirm"}) {
        Add(name);
    }
    stack.OpenScreen("Home");
    stack.OpenPopup("Shop", 1);
    stack.OpenPopup("Confirm", 2);
    host.Step();
    Take();
    EXPECT_EQ(stack.CurrentScreen(), "Home");
    EXPECT_EQ(stack.OpenPopups(), (std::vector<std::string>{"Shop", "Confirm"}));
    EXPECT_EQ(stack.TopScene(), "Confirm");
    EXPECT_TRUE(Scene("Home").IsActive()) << "the screen stays under its popups";

    // From here on the closing popup no longer counts as open or as the top scene, yet it stays
    // active until the next Step.
    stack.Close();
    EXPECT_TRUE(Scene("Confirm").IsActive()) << "closing is not immediate";
    EXPECT_EQ(stack.TopScene(), "Shop");
    EXPECT_FALSE(stack.IsOpen("Confirm"));
    host.Step();
    EXPECT_FALSE(Scene("Confirm").IsActive());
    stack.Close();
    host.Step();
    stack.Close();
    host.Step();
    EXPECT_EQ(Take(), (Journal{"Confirm deactivate", "Shop deactivate", "Home deactivate"}));
    EXPECT_EQ(stack.TopScene(), "");

    LogCapture log;
    // The stack is empty by now, so this call has nothing to close and only logs a warning.
    stack.Close();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Close called with no scene open"));
}

TEST_F(ScreenStackFixture, OpeningAScreenReplacesTheScreenAndClosesThePopups) {
    for (const char* name : {"Home", "Shop", "Result"}) {
        Add(name);
    }
    stack.OpenScreen("Home");
    stack.OpenPopup("Shop");
    host.Step();
    Take();

    // The new screen is set up at once while the old scenes are merely marked as closing; the next
    // Step deactivates them, the popup before the screen under it, ahead of the new screen's first
    // frame.
    stack.OpenScreen("Result", 3);
    EXPECT_EQ(Take(), (Journal{"Result create", "Result activate", "Result data 3"}));
    EXPECT_EQ(stack.CurrentScreen(), "Result");
    EXPECT_TRUE(stack.OpenPopups().empty());
    host.Step();
    EXPECT_EQ(Take(), (Journal{"Shop deactivate", "Home deactivate", "Result first frame",
                               "Result setup"}));

    // The current screen opened again only takes the new data.
    stack.OpenScreen("Result", 4);
    EXPECT_EQ(Take(), (Journal{"Result data 4"}));
}

TEST_F(ScreenStackFixture, ReopeningAPopupThatIsStillClosingFinishesTheCloseFirst) {
    Add("Home");
    Add("Shop");
    stack.OpenScreen("Home");
    stack.OpenPopup("Shop");
    host.Step();
    Take();
    stack.Close();
    stack.OpenPopup("Shop", 5);
    // The pending close is carried out inside OpenPopup, so the deactivation comes first and the
    // popup then goes through the path of a reused scene.
    EXPECT_EQ(Take(), (Journal{"Shop deactivate", "Shop activate", "Shop setup", "Shop data 5"}));
    host.Step();
    EXPECT_TRUE(Scene("Shop").IsActive()) << "the old close does not take effect later";
    EXPECT_EQ(Take(), Journal{});
}

TEST_F(ScreenStackFixture, TheBackKeyGoesToTheTopSceneWhoseBaseClosesIt) {
    Add("Home");
    Add("Shop");
    stack.OpenScreen("Home");
    stack.OpenPopup("Shop");
    host.Step();
    Take();

    // Back returns true when a scene was given the key. The second call returns false and adds no
    // "Shop back" entry, because the close begun by the first is still pending.
    EXPECT_TRUE(stack.Back());
    EXPECT_FALSE(stack.Back()) << "held while the popup's close is under way";
    host.Step();
    EXPECT_EQ(Take(), (Journal{"Shop back", "Shop deactivate"}));

    Scene("Home").closesOnBack = false;
    EXPECT_TRUE(stack.Back());
    host.Step();
    EXPECT_EQ(Take(), (Journal{"Home back"})) << "an override may keep its scene open";
    EXPECT_EQ(stack.CurrentScreen(), "Home");
}

TEST_F(ScreenStackFixture, TheFocusEventNamesEachSceneThatBecomesTheTopOne) {
    Add("Home");
    Add("Shop");
    Add("Menu");
    Journal focused;
    stack.SceneFocused().Subscribe([&](const std::string& name) { focused.push_back(name); });

    stack.LoadMenu("Menu");
    stack.OpenScreen("Home");
    stack.OpenPopup("Shop");
    // Closing the popup raises no event yet; Home is named only once the Step below has carried
    // the close out.
    stack.Close();
    EXPECT_EQ(focused, (Journal{"Home", "Shop"})) << "the menu is never the top scene";
    host.Step();
    EXPECT_EQ(focused, (Journal{"Home", "Shop", "Home"})) << "when the close takes effect";
    stack.OpenScreen("Home");
    EXPECT_EQ(focused.size(), 3u) << "already the top one";

    stack.OpenPopup("Shop");
    stack.Close();
    // The event names Shop a second time without Home in between, as Home never became the top
    // scene.
    stack.OpenPopup("Shop");
    host.Step();
    EXPECT_EQ(focused, (Journal{"Home", "Shop", "Home", "Shop", "Shop"}))
        << "reopened before its close took effect, it is the top one again";
}

TEST_F(ScreenStackFixture, AScreenOpenedFromARoutineStartsOnTheFollowingFrame) {
    Add("Home");
    Add("Result");
    stack.OpenScreen("Home");
    host.Step();
    Take();
    // How an animated scene change opens its screen: from a routine, after a wait.
    auto change = [](ScreenStack& screens) -> Routine {
        // The stack comes in as a parameter because a coroutine keeps its parameters in its own
        // frame, while captures would stay in the lambda object. The wait equals one frame, so the
        // next Step opens the screen.
        co_await WaitSeconds{0.125f};
        screens.OpenScreen("Result", 9);
    };
    ScopedRoutine routine;
    routine.Start(host.Context().Routines(), change(stack));
    host.Step();
    EXPECT_EQ(Take(), (Journal{"Result create", "Result activate", "Result data 9"}))
        << "no first frame within the frame that opened it";
    // Only this second Step closes Home and starts Result, in that order, just as when a screen is
    // opened outside a routine.
    host.Step();
    EXPECT_EQ(Take(), (Journal{"Home deactivate", "Result first frame", "Result setup"}));
}

TEST_F(ScreenStackFixture, ClosedScenesAreCachedUnlessRegisteredOtherwise) {
    Add("Home");
    Add("Loading", {.cached = false});
    stack.OpenScreen("Home");
    // Kept as a plain pointer so that the later lookups can show it is the same object, not a new
    // one of the same name.
    SceneController* home = stack.Find("Home");
    stack.OpenScreen("Loading");
    host.Step();
    EXPECT_EQ(stack.Find("Home"), home);
    EXPECT_FALSE(home->IsActive());
    EXPECT_FALSE(home->Root().ActiveSelf());
    EXPECT_EQ(home->Root().Parent()->Name(), "Screens") << "kept in the tree, hidden";

    stack.OpenScreen("Home");
    host.Step();
    EXPECT_EQ(stack.Find("Home"), home);
    // An uncached scene is destroyed once its close has taken effect, so the lookup finds nothing
    // and the next opening calls the factory again.
    EXPECT_EQ(stack.Find("Loading"), nullptr);
    stack.OpenScreen("Loading");
    EXPECT_EQ(created, 3) << "Home once, Loading at each opening";
    EXPECT_EQ(Take().front(), "Home create");
}

TEST_F(ScreenStackFixture, CloseWaitsForTheHideMotionAndOpeningHoldsInputForTheShowMotion) {
    Add("Home");
    Add("Shop");
    stack.OpenScreen("Home");
    stack.OpenPopup("Shop");
    host.Step();
    // Set only after the popup has opened, so that opening played no clip; the clock stands at
    // 0.125.
    Scene("Shop").SetMotion(std::make_unique<FixedMotion>(journal, 0.25f, 0.375f));
    Take();

    stack.Close();
    // Reopening does not wait out the 0.375 s hide clip: the close is finished on the spot and the
    // show clip starts.
    stack.OpenPopup("Shop");  // t = 0.125: shown until 0.375
    EXPECT_EQ(Take(), (Journal{"hide clip", "Shop deactivate", "Shop activate", "Shop setup",
                               "Shop data none", "show clip"}));
    EXPECT_TRUE(stack.IsChanging());
    EXPECT_FALSE(stack.Back());
    // The clock reaches 0.25 here and 0.375 at the next Step, which is the first moment the change
    // counts as over.
    host.Step();
    EXPECT_TRUE(stack.IsChanging());
    host.Step();
    EXPECT_FALSE(stack.IsChanging());

    ASSERT_TRUE(stack.Back());  // t = 0.375: hidden at 0.75
    EXPECT_EQ(Take(), (Journal{"Shop back", "hide clip"}));
    // Two frames bring the clock to 0.625, short of 0.75, so the popup is still hiding.
    host.StepFrames(2);
    EXPECT_TRUE(Scene("Shop").IsActive());
    // The point lies on the buttons of both scenes. Tap returns true because the tap is swallowed,
    // although no button gets it.
    EXPECT_TRUE(stack.Tap({10.0f, 10.0f}));
    EXPECT_EQ(Scene("Home").clicks, 0) << "no taps while a scene hides";
    host.Step();
    EXPECT_FALSE(Scene("Shop").IsActive());
    EXPECT_EQ(Take(), (Journal{"Shop deactivate"}));
}

TEST(ClipMotion, PlaysItsClipsAndReportsTheirLengths) {
    backends::headless::HeadlessHost host;
    auto& tweens = host.Context().Get<TweenManager>();
    Widget panel("panel");
    // The show clip changes only the alpha and the hide clip only the scale, so each can be
    // followed without the other getting in the way.
    ClipMotion motion(tweens, MotionClip::Fade(panel, 0.0f, 1.0f, 0.25f, Ease::Linear),
                      MotionClip::Scale(panel, 1.0f, 0.5f, 0.4f, Ease::Linear));
    EXPECT_FLOAT_EQ(motion.PlayShow(), 0.25f);
    EXPECT_FLOAT_EQ(panel.Alpha(), 0.0f) << "posed at the clip's start at once";
    // Runs longer than either clip, so the panel has to rest at the clip's end value.
    host.RunFor(0.5f);
    EXPECT_FLOAT_EQ(panel.Alpha(), 1.0f);

    EXPECT_FLOAT_EQ(motion.PlayHide(), 0.4f);
    host.RunFor(0.5f);
    EXPECT_FLOAT_EQ(panel.LocalScale().x, 0.5f);

    motion.PlayShow();
    host.Step();
    motion.PlayHide();
    // Caught one frame into the fade. The hide clip does not touch alpha, so any later change
    // could come only from a show clip that was still running.
    const float halfShown = panel.Alpha();
    EXPECT_GT(halfShown, 0.0f);
    EXPECT_LT(halfShown, 1.0f);
    host.RunFor(0.5f);
    EXPECT_FLOAT_EQ(panel.Alpha(), halfShown) << "hiding stops the show clip";

    // ShowWait::None makes PlayShow report zero although the fade lasts 0.25 s, so a caller that
    // waits for the reported length does not wait at all.
    ClipMotion popup(tweens, MotionClip::Fade(panel, 0.0f, 1.0f, 0.25f), std::nullopt,
                     ClipMotion::ShowWait::None);
    EXPECT_EQ(popup.PlayShow(), 0.0f) << "a popup that is usable while it appears";
    EXPECT_EQ(popup.PlayHide(), 0.0f) << "no hide clip";
}

TEST_F(ScreenStackFixture, TheLoadingOverlayAppearsAfterItsDelayAndHoldsTheInput) {
    Add("Home");
    stack.OpenScreen("Home");
    host.Step();
    const Widget& cover = stack.Loading().Cover();
    EXPECT_EQ(cover.Parent(), &stack.Root());

    stack.ShowLoading();  // t = 0.125: shown after the 0.5 s delay, at 0.625
    // Three frames lead to t = 0.5, one short of the moment the overlay is due; the request is on
    // record but nothing covers the screen yet.
    host.StepFrames(3);
    EXPECT_FALSE(stack.Loading().IsVisible());
    EXPECT_TRUE(stack.Loading().IsRequested());
    EXPECT_TRUE(stack.Tap({50.0f, 50.0f}));
    EXPECT_EQ(Scene("Home").clicks, 1) << "taps reach the screen during the delay";
    host.Step();
    EXPECT_TRUE(stack.Loading().IsVisible());
    EXPECT_FLOAT_EQ(cover.Sprite()->color.a, 0.6f);
    // Tap still returns true, as the overlay takes the tap itself; only the unchanged click count
    // shows that Home did not get it.
    EXPECT_TRUE(stack.Tap({50.0f, 50.0f}));
    EXPECT_EQ(Scene("Home").clicks, 1) << "the overlay takes every tap";
    EXPECT_FALSE(stack.Back());

    stack.HideLoading();
    EXPECT_FALSE(stack.Loading().IsVisible());
    stack.ShowLoading();
    // Two frames are 0.25 s, half the delay. The ten frames after HideLoading run well past the
    // full 0.5 s, so a delay that had not been cancelled would show the overlay.
    host.StepFrames(2);
    stack.HideLoading();
    host.StepFrames(10);
    EXPECT_FALSE(stack.Loading().IsVisible()) << "hidden within its delay, it never shows";

    int timedOut = 0;
    // With a zero delay the overlay is visible before any Step; one second later the timeout hides
    // it and calls onTimeout once.
    stack.ShowLoading(
        {.opacity = 0.6f, .delay = 0.0f, .timeout = 1.0f, .onTimeout = [&] { ++timedOut; }});
    EXPECT_TRUE(stack.Loading().IsVisible()) << "no delay: at once";
    host.RunFor(1.0f);
    EXPECT_FALSE(stack.Loading().IsVisible());
    EXPECT_EQ(timedOut, 1);
}

TEST_F(ScreenStackFixture, TapsGoToTheTopPopupOnlyElseToTheMenuAboveTheScreen) {
    // The popup is created first, so its button is older than the screen's.
    Add("Shop", {}, {0.0f, 500.0f, 100.0f, 100.0f});
    Add("Home", {}, {0.0f, 0.0f, 100.0f, 100.0f});
    // The bar covers y 0 to 50 and overlaps the lower half of Home's button, so y = 10 lies on
    // both buttons and y = 80 on Home's alone.
    Add("Menu", {}, {0.0f, 0.0f, 1080.0f, 50.0f});
    // Opened and closed just to have the popup built before the screen; the later opening reuses
    // it, so creation order cannot stand in for stacking order.
    stack.OpenPopup("Shop");
    stack.Close();
    host.Step();
    stack.OpenScreen("Home");
    stack.LoadMenu("Menu");
    host.Step();

    EXPECT_TRUE(stack.Tap({10.0f, 10.0f}));
    EXPECT_EQ(Scene("Menu").clicks, 1) << "the menu bar lies over the screen";
    EXPECT_TRUE(stack.Tap({10.0f, 80.0f}));
    EXPECT_EQ(Scene("Home").clicks, 1);
    EXPECT_FALSE(stack.Tap({500.0f, 900.0f})) << "nothing there";

    stack.OpenPopup("Shop");
    host.Step();
    // The point misses the popup's button, which spans y 500 to 600, but the tap is still taken
    // and does not fall through to Home.
    EXPECT_TRUE(stack.Tap({10.0f, 80.0f})) << "a popup is modal";
    EXPECT_EQ(Scene("Home").clicks, 1);
    EXPECT_TRUE(stack.Tap({10.0f, 550.0f}));
    EXPECT_EQ(Scene("Shop").clicks, 1);
    EXPECT_TRUE(stack.Back());
    EXPECT_FALSE(stack.Back()) << "one back closes one popup";
}

// A form: a text field and a check box at the top, and a 200-unit-high scroll view below it
// whose content holds a button 300 units down (out of view until scrolled).
struct FormLayout {
    // The layout owns all four widgets, including the row, whose parent is the scroll view's
    // content rather than the scene root.
    std::unique_ptr<InputField> field;
    std::unique_ptr<ScrollView> scroll;
    std::unique_ptr<Button> row;
    std::unique_ptr<Toggle> tick;
};

FormLayout BuildFormLayout(Widget& root, UiSystem& ui) {
    FormLayout layout;
    layout.field = std::make_unique<InputField>(ui, "field");
    layout.field->SetSize({500.0f, 100.0f});
    layout.field->SetLocalPosition({0.0f, 1000.0f, 0.0f});
    layout.field->SetParent(&root);
    layout.scroll = std::make_unique<ScrollView>("scroll");
    layout.scroll->SetSize({500.0f, 200.0f});
    layout.scroll->SetLocalPosition({0.0f, 600.0f, 0.0f});
    layout.scroll->SetParent(&root);
    layout.scroll->SetContentSize({500.0f, 600.0f});
    layout.row = std::make_unique<Button>(ui, "row");
    layout.row->SetSize({500.0f, 100.0f});
    // Relative to the content, which is 600 high and hangs from the top of the view at y 800, thus
    // spanning 200 to 800. The row starts at 200 + 200 = 400, below the view's lower edge at 600.
    layout.row->SetLocalPosition({0.0f, 200.0f, 0.0f});
    layout.row->SetParent(&layout.scroll->Content());
    layout.tick = std::make_unique<Toggle>("tick");
    layout.tick->SetSize({100.0f, 100.0f});
    layout.tick->SetLocalPosition({600.0f, 1000.0f, 0.0f});
    layout.tick->SetParent(&root);
    return layout;
}

class FormScene : public SceneController {
  public:
    using SceneController::SceneController;
    FormLayout layout;
    int rowClicks = 0;

  protected:
    void OnCreate() override {
        layout = BuildFormLayout(Root(), Context().Get<UiSystem>());
        layout.row->AddOnClick([this] { ++rowClicks; });
    }
};

TEST_F(ScreenStackFixture, TapsAndScrollsReachFieldsTogglesAndScrollViewsButNotRowsOutOfView) {
    // This overload takes just the scene type and a name, so the stack builds the scene itself
    // without a factory from the test.
    stack.Register<FormScene>("Feedback");
    stack.OpenPopup("Feedback");
    host.Step();
    auto& form = *stack.FindAs<FormScene>("Feedback");
    auto& ui = host.Context().Get<UiSystem>();
    int ended = 0;
    form.layout.field->EditEnded().Subscribe([&](const std::string&) { ++ended; });

    EXPECT_TRUE(stack.Tap({10.0f, 1050.0f}));
    EXPECT_TRUE(form.layout.field->IsFocused());
    // Typed text goes to the UI system, which passes it to the focused field, so the tap before it
    // is needed.
    ui.TypeText("great game");
    EXPECT_EQ(form.layout.field->GetText(), "great game");

    // The row lies at canvas y 400..500 with the content at rest: below the view.
    EXPECT_TRUE(stack.Tap({10.0f, 450.0f}));
    EXPECT_EQ(form.rowClicks, 0) << "a row outside its scroll view takes no tap";
    EXPECT_FALSE(form.layout.field->IsFocused()) << "a tap elsewhere ends the typing";
    EXPECT_EQ(ended, 1);

    // The view ends at y 800, so a point at 900 is above it and Scroll returns false without
    // moving anything.
    EXPECT_FALSE(stack.Scroll({10.0f, 900.0f}, {0.0f, 150.0f})) << "no scroll view there";
    EXPECT_TRUE(stack.Scroll({10.0f, 700.0f}, {0.0f, 150.0f}));  // the row now at 550..650
    EXPECT_EQ(form.layout.scroll->Offset().y, 150.0f);
    // The row now covers 550 to 650 and the view starts at 600, so the tap hits the visible part,
    // right on the view's lower edge.
    EXPECT_TRUE(stack.Tap({10.0f, 600.0f}));
    EXPECT_EQ(form.rowClicks, 1);
    EXPECT_TRUE(stack.Tap({650.0f, 1050.0f}));
    EXPECT_TRUE(form.layout.tick->IsOn());

    // Focuses the field again so that the close has typing to end. The focus goes when the close
    // takes effect at the Step, not at Close, and EditEnded is raised a second time.
    stack.Tap({10.0f, 1050.0f});
    stack.Close();
    EXPECT_TRUE(form.layout.field->IsFocused());
    host.Step();
    EXPECT_FALSE(form.layout.field->IsFocused()) << "a closed scene's field loses the focus";
    EXPECT_EQ(ended, 2);
}

TEST_F(ScreenStackFixture, TheFirstSceneHookRunsOnce) {
    Add("Splash");
    stack.SetFirstSceneHook([this] { stack.OpenScreen("Splash"); });
    stack.LoadFirstScene();
    EXPECT_EQ(stack.CurrentScreen(), "Splash");
    LogCapture log;
    // The second call leaves the hook alone and logs a warning instead.
    stack.LoadFirstScene();
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "first scene was already loaded"));
}

TEST_F(ScreenStackFixture, UnknownScenesAndMisusedDataAreLoggedAndChangeNothing) {
    Add("Home");
    LogCapture log;
    stack.OpenScreen("Nowhere");
    stack.OpenPopup("Nowhere");
    // One message for each of the two calls: screens and popups share the same registration check.
    EXPECT_EQ(log.Count("Cannot open scene Nowhere: it is not registered"), 2u);
    EXPECT_EQ(stack.TopScene(), "");

    // The scene opens even though it asks for an int and the data holds a string; the mismatch is
    // logged as an error and the scene sees no data.
    stack.OpenScreen("Home", std::string("seven"));
    EXPECT_EQ(Take().back(), "Home data none");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene data holds"));

    // Drops the mismatch error above, which would otherwise satisfy the search in the next check.
    log.Clear();
    stack.OpenScreen("Home");
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Scene data")) << "no data is not an error";

    // Home is already the current screen, and a scene cannot be a screen and a popup at once, so
    // the call is refused with a warning.
    stack.OpenPopup("Home");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "open as a screen"));
    EXPECT_TRUE(stack.OpenPopups().empty());
}

}  // namespace
}  // namespace vandor::engine
