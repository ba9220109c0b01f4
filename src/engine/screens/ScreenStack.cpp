/*
 * Opens, closes and layers scenes, and routes taps, scrolls and the back action to them. An
 * opening goes through Create, which builds the controller if there is none, and Show, which
 * attaches and activates it. A closing goes through BeginClose, which starts the hide motion, and
 * FinishClose, which deactivates the scene after the wait or as soon as the scene is opened again.
 * current_, popupStack_ and menuSlot_ name the open scenes; a closing scene has already left them.
 * While a scene is opening or closing with a wait, IsChanging holds back input.
 */
#include "engine/screens/ScreenStack.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace vandor::engine {

// The state of one registered scene. Slots are held by pointer, so their addresses stay valid for
// current_, menuSlot_, popupStack_ and the routines that keep a reference to them.
struct ScreenStack::Slot {
    std::string name;
    SceneFactory factory;
    SceneOptions options;
    // Null until the first opening, and again after a scene that is not cached has closed.
    std::unique_ptr<SceneController> controller;
    // Keeps its value while the scene is closing; FinishClose sets it back to None. A scene counts
    // as open when this is not None and closing is false.
    Place place = Place::None;
    bool closing = false;
    ScopedRoutine firstFrame;
    ScopedRoutine closeRoutine;
    // Runs for as long as the show motion asks to be waited for; IsChanging only looks at whether
    // it is running.
    ScopedRoutine showing;
};

namespace {

// Children in the order they draw (sort order, then child order).
std::vector<Node*> DrawOrder(const Node& node) {
    // Sorted as a copy, because the node's own child order decides ties and must stay as it is.
    std::vector<Node*> children = node.Children();
    std::stable_sort(children.begin(), children.end(),
                     [](const Node* a, const Node* b) { return a->SortOrder() < b->SortOrder(); });
    return children;
}

// What a tap may act on: an interactable button, text field or toggle.
bool TakesTaps(Node& node) {
    if (auto* button = dynamic_cast<Button*>(&node)) {
        return button->Interactable();
    }
    if (auto* field = dynamic_cast<InputField*>(&node)) {
        return field->Interactable();
    }
    if (auto* toggle = dynamic_cast<Toggle*>(&node)) {
        return toggle->Interactable();
    }
    return false;
}

// The button, text field or toggle drawn topmost under the point: later children draw
// over earlier ones and over their parent. A scroll view shows its content only
// inside its own rectangle.
Widget* TopTargetAt(Node& node, Vec2 point) {
    // An inactive node hides its whole subtree from the search.
    if (!node.ActiveSelf()) {
        return nullptr;
    }
    auto* widget = dynamic_cast<Widget*>(&node);
    // Other widgets do not clip: their children can be hit outside the parent's rectangle.
    if (dynamic_cast<ScrollView*>(&node) != nullptr && !widget->ContainsWorldPoint(point)) {
        return nullptr;
    }
    auto children = DrawOrder(node);
    // Walked from the front: with sort orders 0, 5, 5 the third child is asked first, then the
    // second, then the first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Widget* hit = TopTargetAt(**it, point)) {
            return hit;
        }
    }
    // Asked after the children, which draw over it. A widget that takes no taps, or a disabled
    // button, lets the search go on to what lies beneath.
    if (widget != nullptr && TakesTaps(node) && widget->ContainsWorldPoint(point)) {
        return widget;
    }
    return nullptr;
}

// The innermost scroll view under the point, drawn topmost.
ScrollView* TopScrollViewAt(Node& node, Vec2 point) {
    if (!node.ActiveSelf()) {
        return nullptr;
    }
    auto* view = dynamic_cast<ScrollView*>(&node);
    if (view != nullptr && !view->ContainsWorldPoint(point)) {
        return nullptr;
    }
    auto children = DrawOrder(node);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (ScrollView* inner = TopScrollViewAt(**it, point)) {
            return inner;
        }
    }
    // Null unless this node is itself a scroll view, so plain containers just pass on what their
    // children found.
    return view;
}

// The ancestor itself counts as within, and a null node is within nothing.
bool IsWithin(const Node* node, const Node& ancestor) {
    for (; node != nullptr; node = node->Parent()) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

ScreenStack::ScreenStack(GameContext& context)
    : context_(context),
      root_("ScreenStack"),
      screens_("Screens"),
      menu_("Menu"),
      popups_("Popups"),
      overlay_(context.Routines()) {
    // Scenes hold buttons and tweens: those managers must outlive the scenes,
    // and the context destroys its managers newest first.
    context_.Get<UiSystem>();
    context_.Get<TweenManager>();
    root_.SetSize({Stage::kCanvasWidth, Stage::kCanvasHeight});
    // With equal sort orders the order of attachment is the order of drawing: screens, menu,
    // popups, and then the loading cover over them all.
    for (Widget* layer : {&screens_, &menu_, &popups_}) {
        layer->SetSize(root_.Size());
        layer->SetParent(&root_);
    }
    overlay_.Cover().SetParent(&root_);
    // Closed scenes that are not cached are destroyed here rather than in FinishClose, which may
    // have been reached from the scene's own code.
    updateId_ = context_.AddUpdate([this] { retired_.clear(); });
}

ScreenStack::~ScreenStack() {
    // The update callback captures this, so it must be gone before the stack is.
    context_.RemoveUpdate(updateId_);
    // Routines first: they refer to the slots.
    for (auto& [name, slot] : slots_) {
        slot->firstFrame.Stop();
        slot->closeRoutine.Stop();
        slot->showing.Stop();
    }
}

void ScreenStack::Register(std::string name, SceneFactory factory, SceneOptions options) {
    auto it = slots_.find(name);
    if (it != slots_.end()) {
        Log::Warning("Scene {} is registered again; later openings create it the new way", name);
        // A controller that already exists is kept; the new factory runs when Create next finds
        // none.
        it->second->factory = std::move(factory);
        it->second->options = options;
        return;
    }
    auto slot = std::make_unique<Slot>();
    slot->name = name;
    slot->factory = std::move(factory);
    slot->options = options;
    slots_.emplace(std::move(name), std::move(slot));
}

bool ScreenStack::IsRegistered(std::string_view name) const {
    return Lookup(name) != nullptr;
}

ScreenStack::Slot* ScreenStack::Lookup(std::string_view name) {
    auto it = slots_.find(name);
    return it == slots_.end() ? nullptr : it->second.get();
}

const ScreenStack::Slot* ScreenStack::Lookup(std::string_view name) const {
    auto it = slots_.find(name);
    return it == slots_.end() ? nullptr : it->second.get();
}

void ScreenStack::OpenScreen(std::string_view name, SceneData data) {
    Slot* slot = Lookup(name);
    if (slot == nullptr) {
        Log::Error("Cannot open scene {}: it is not registered", name);
        return;
    }
    if (slot == current_) {
        // Already the screen: it only takes the new data.
        CloseAllPopups();
        slot->controller->OnReceiveData(data);
        // Raises only if popups had covered the screen: with "Shop" over "Home" the top name
        // changes back to "Home", while without a popup nothing is raised.
        RaiseFocusIfChanged();
        return;
    }
    if (slot->place != Place::None && !slot->closing) {
        Log::Warning("Cannot open scene {} as a screen: it is open as a popup or the menu", name);
        return;
    }
    if (slot->closing) {
        // Its close routine is still waiting and would deactivate the scene after it has reopened,
        // so the close is completed now. A scene that is not cached gives up its controller here
        // and Create builds a new one.
        FinishClose(*slot);
    }
    CloseAllPopups();
    if (current_ != nullptr) {
        Slot* leaving = current_;
        // Cleared before the close begins, so the leaving scene is no longer reported as the
        // current screen while its hide motion plays.
        current_ = nullptr;
        BeginClose(*leaving);
    }
    if (!Create(*slot)) {
        return;
    }
    current_ = slot;
    Show(*slot, Place::Screen, data);
    RaiseFocus();
}

void ScreenStack::OpenPopup(std::string_view name, SceneData data) {
    Slot* slot = Lookup(name);
    if (slot == nullptr) {
        Log::Error("Cannot open scene {}: it is not registered", name);
        return;
    }
    if (slot->place == Place::Popup && !slot->closing) {
        // Already open: it comes to the top and takes the new data.
        popupStack_.erase(std::remove(popupStack_.begin(), popupStack_.end(), slot),
                          popupStack_.end());
        popupStack_.push_back(slot);
        // SetParent does nothing when the parent is unchanged, so the root has to be detached
        // first to become the last child, which draws on top.
        slot->controller->Root().SetParent(nullptr);
        slot->controller->Root().SetParent(&popups_);
        slot->controller->OnReceiveData(data);
        RaiseFocusIfChanged();
        return;
    }
    if (slot->place != Place::None && !slot->closing) {
        Log::Warning("Cannot open scene {} as a popup: it is open as a screen or the menu", name);
        return;
    }
    if (slot->closing) {
        FinishClose(*slot);
    }
    if (!Create(*slot)) {
        return;
    }
    popupStack_.push_back(slot);
    Show(*slot, Place::Popup, data);
    // Raised without comparing names: a popup reopened during its own hide motion is still the
    // last focused name, yet its listeners must hear of it again.
    RaiseFocus();
}

// The scene leaves the stack at once, so a second call during the hide motion closes the next one
// down. With popups A and B over a screen, three calls close B, A and the screen. The menu is not
// touched, and focus moves on in CloseAfter.
void ScreenStack::Close() {
    if (!popupStack_.empty()) {
        Slot* top = popupStack_.back();
        popupStack_.pop_back();
        BeginClose(*top);
        return;
    }
    if (current_ != nullptr) {
        Slot* leaving = current_;
        current_ = nullptr;
        BeginClose(*leaving);
        return;
    }
    Log::Warning("Close called with no scene open");
}

void ScreenStack::LoadMenu(std::string_view name) {
    Slot* slot = Lookup(name);
    if (slot == nullptr) {
        Log::Error("Cannot load menu {}: it is not registered", name);
        return;
    }
    if (slot == menuSlot_) {
        return;
    }
    if (slot->place != Place::None && !slot->closing) {
        Log::Warning("Cannot load scene {} as the menu: it is open as a screen or a popup", name);
        return;
    }
    if (slot->closing) {
        FinishClose(*slot);
    }
    // Created before the old menu is closed, so a failing factory leaves the old menu in place.
    if (!Create(*slot)) {
        return;
    }
    if (menuSlot_ != nullptr) {
        Slot* previous = menuSlot_;
        menuSlot_ = nullptr;
        BeginClose(*previous);
    }
    menuSlot_ = slot;
    Show(*slot, Place::Menu, {});
}

// Returns true at once for a scene that still has its controller, so OnCreate runs once per
// controller, not once per opening. An empty factory counts as a failed creation.
bool ScreenStack::Create(Slot& slot) {
    if (slot.controller) {
        return true;
    }
    slot.controller = slot.factory ? slot.factory(context_) : nullptr;
    if (!slot.controller) {
        Log::Error("Scene {} could not be created", slot.name);
        return false;
    }
    SceneController& controller = *slot.controller;
    // Must come before OnCreate, which may already call Stack().
    controller.stack_ = this;
    controller.root_.SetName(slot.name);
    controller.root_.SetSize({Stage::kCanvasWidth, Stage::kCanvasHeight});
    controller.root_.SetActive(false);
    controller.OnCreate();
    return true;
}

Widget& ScreenStack::LayerOf(Place place) {
    switch (place) {
        case Place::Menu:
            return menu_;
        case Place::Popup:
            return popups_;
        case Place::Screen:
        case Place::None:
            break;
    }
    return screens_;
}

void ScreenStack::Show(Slot& slot, Place place, const SceneData& data) {
    SceneController& controller = *slot.controller;
    slot.place = place;
    // Re-attached last so it draws above the layer's other scenes.
    controller.root_.SetParent(nullptr);
    controller.root_.SetParent(&LayerOf(place));
    controller.root_.SetActive(true);
    // Set before the lifecycle calls, so the scene sees itself as active in them.
    controller.active_ = true;
    controller.OnActivate();
    // On the first opening the data arrives before OnSetup, which waits for the first frame. On
    // later openings the base OnActivate has already run OnSetup, so a scene must apply new data
    // here.
    controller.OnReceiveData(data);
    if (!controller.started_) {
        slot.firstFrame.Start(context_.Routines(), FirstFrame(slot));
    }
    if (SceneMotion* motion = controller.Motion()) {
        const float length = motion->PlayShow();
        // A motion that reports 0 starts no wait, and the scene can take input while it still
        // animates.
        if (length > 0.0f) {
            slot.showing.Start(context_.Routines(), Hold(length));
        }
    }
}

Routine ScreenStack::FirstFrame(Slot& slot) {
    co_await NextFrame{};
    SceneController& controller = *slot.controller;
    controller.OnFirstFrame();
    // Also set here for an override that skips the base version; otherwise the next opening would
    // schedule a first frame again.
    controller.started_ = true;
}

// Does nothing when it ends; its running time alone marks the scene as still opening.
Routine ScreenStack::Hold(float seconds) {
    co_await WaitSeconds{seconds};
}

// The caller has already taken the slot out of current_, popupStack_ or menuSlot_. The scene stays
// active and drawn until FinishClose.
void ScreenStack::BeginClose(Slot& slot) {
    slot.closing = true;
    slot.showing.Stop();
    float length = 0.0f;
    if (SceneMotion* motion = slot.controller->Motion()) {
        length = motion->PlayHide();
    }
    slot.closeRoutine.Start(context_.Routines(), CloseAfter(slot, length));
}

Routine ScreenStack::CloseAfter(Slot& slot, float seconds) {
    if (seconds > 0.0f) {
        co_await WaitSeconds{seconds};
    } else {
        // Even a close without a motion waits one frame, so the handler that called Close returns
        // before OnDeactivate runs.
        co_await NextFrame{};
    }
    FinishClose(slot);
    // The scene below gets the focus only now, when the hide motion is over. If OpenScreen has
    // already raised the new screen, the names match and nothing more is raised.
    RaiseFocusIfChanged();
}

void ScreenStack::FinishClose(Slot& slot) {
    slot.closing = false;
    slot.place = Place::None;
    slot.closeRoutine.Stop();
    slot.showing.Stop();
    // A scene closed before its first frame gets it after its next activation.
    slot.firstFrame.Stop();
    SceneController& controller = *slot.controller;
    auto& ui = context_.Get<UiSystem>();
    // A hidden or soon destroyed text field must not keep the keyboard focus.
    if (IsWithin(ui.Focused(), controller.root_)) {
        ui.Focus(nullptr);
    }
    controller.active_ = false;
    // Called while the root is still active and attached, so the scene can use its widgets one
    // last time.
    controller.OnDeactivate();
    controller.root_.SetActive(false);
    // A cached scene keeps its controller and widgets, inactive but still attached, for the next
    // Show.
    if (!slot.options.cached) {
        controller.root_.SetParent(nullptr);
        retired_.push_back(std::move(slot.controller));
    }
}

// Popups go topmost first, and their hide motions overlap because BeginClose does not wait.
void ScreenStack::CloseAllPopups() {
    while (!popupStack_.empty()) {
        Slot* top = popupStack_.back();
        popupStack_.pop_back();
        BeginClose(*top);
    }
}

void ScreenStack::RaiseFocusIfChanged() {
    if (TopScene() != focused_) {
        RaiseFocus();
    }
}

void ScreenStack::RaiseFocus() {
    // A copy: a listener may open or close scenes.
    const std::string top = TopScene();
    // Stored before raising, so a listener that opens or closes scenes is compared with this name.
    // With nothing open it becomes empty and no event is raised, so the next scene counts as a
    // change.
    focused_ = top;
    if (!top.empty()) {
        sceneFocused_.Raise(top);
    }
}

// Returns whether a scene took the action. The scene decides what it means; the base OnBack closes
// the top scene.
bool ScreenStack::Back() {
    if (overlay_.IsVisible() || IsChanging()) {
        return false;
    }
    Slot* top = !popupStack_.empty() ? popupStack_.back() : current_;
    if (top == nullptr) {
        return false;
    }
    top->controller->OnBack();
    return true;
}

// Returns whether the tap was used up. Under the cover, during a change or with a popup open that
// holds even if nothing was hit; otherwise a miss returns false.
bool ScreenStack::Tap(Vec2 canvasPoint) {
    if (overlay_.IsVisible()) {
        return true;
    }
    if (IsChanging()) {
        // Half-shown scenes take no taps, and neither does what lies below them.
        return true;
    }
    Widget* target = nullptr;
    for (Slot* slot : InputTargets()) {
        if (slot != nullptr && target == nullptr) {
            target = TopTargetAt(slot->controller->Root(), canvasPoint);
        }
    }
    auto& ui = context_.Get<UiSystem>();
    if (auto* field = dynamic_cast<InputField*>(target)) {
        field->Focus();
        return true;
    }
    // A tap anywhere else ends the typing.
    ui.Focus(nullptr);
    // Comes after the focus is cleared, so a click handler that focuses a field keeps that focus.
    if (auto* button = dynamic_cast<Button*>(target)) {
        button->Click();
        return true;
    }
    if (auto* toggle = dynamic_cast<Toggle*>(target)) {
        toggle->Tap();
        return true;
    }
    // A popup is modal: the scenes below it never see the tap.
    return !popupStack_.empty();
}

// Unlike Tap, it returns false while input is held back; true means that a scroll view was
// dragged.
bool ScreenStack::Scroll(Vec2 canvasPoint, Vec2 delta) {
    if (overlay_.IsVisible() || IsChanging()) {
        return false;
    }
    for (Slot* slot : InputTargets()) {
        if (slot == nullptr) {
            continue;
        }
        if (ScrollView* view = TopScrollViewAt(slot->controller->Root(), canvasPoint)) {
            view->Drag(delta);
            return true;
        }
    }
    return false;
}

std::vector<ScreenStack::Slot*> ScreenStack::InputTargets() const {
    // A popup is modal; else the menu bars lie over the screen.
    if (!popupStack_.empty()) {
        return {popupStack_.back()};
    }
    // Front to back, so the menu is asked before the screen. Either may be null, and the callers
    // skip those.
    return {menuSlot_, current_};
}

void ScreenStack::LoadFirstScene() {
    if (firstSceneLoaded_) {
        Log::Warning("The first scene was already loaded");
        return;
    }
    // Set before the hook runs, so a call from inside the hook is refused instead of loading
    // twice.
    firstSceneLoaded_ = true;
    if (firstSceneHook_) {
        firstSceneHook_();
    }
}

std::string ScreenStack::CurrentScreen() const {
    return current_ != nullptr ? current_->name : std::string{};
}

// The menu is never the top scene, so it gets neither focus events nor the back action.
std::string ScreenStack::TopScene() const {
    if (!popupStack_.empty()) {
        return popupStack_.back()->name;
    }
    return CurrentScreen();
}

std::string ScreenStack::Menu() const {
    return menuSlot_ != nullptr ? menuSlot_->name : std::string{};
}

std::vector<std::string> ScreenStack::OpenPopups() const {
    std::vector<std::string> names;
    for (const Slot* slot : popupStack_) {
        names.push_back(slot->name);
    }
    return names;
}

bool ScreenStack::IsOpen(std::string_view name) const {
    const Slot* slot = Lookup(name);
    return slot != nullptr && slot->place != Place::None && !slot->closing;
}

// Looks at all slots, so one scene's motion, the menu's included, holds back input for the whole
// stack.
bool ScreenStack::IsChanging() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& entry) {
        return entry.second->closing || entry.second->showing.IsRunning();
    });
}

// Also finds a closed scene that is cached; null for an unknown name or a scene without a
// controller.
SceneController* ScreenStack::Find(std::string_view name) {
    Slot* slot = Lookup(name);
    return slot != nullptr ? slot->controller.get() : nullptr;
}

}  // namespace vandor::engine
