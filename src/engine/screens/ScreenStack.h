#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "engine/screens/LoadingOverlay.h"
#include "engine/screens/SceneController.h"
#include "engine/screens/SceneData.h"
#include "engine/ui/Widget.h"

namespace vandor::engine {

using SceneFactory = std::function<std::unique_ptr<SceneController>(GameContext&)>;

struct SceneOptions {
    // A cached scene is kept when it closes and reused at its next opening;
    // otherwise its controller is destroyed after it is deactivated.
    bool cached = true;
};

// The screens and popups of the game, by name: one current screen, popups
// stacked above it, the persistent menu layer beside the screens and the
// loading overlay over everything. It creates each scene's controller on its
// first opening and delivers the lifecycle calls in the order SceneController
// describes. Opening takes effect at once; closing on the next frame, or once
// the scene's hide motion has played.
//
// Its widget tree (Root) draws back to front: screens, menu, popups, overlay.
class ScreenStack : public Singleton<ScreenStack> {
  public:
    explicit ScreenStack(GameContext& context);
    ~ScreenStack();
    ScreenStack(const ScreenStack&) = delete;
    ScreenStack& operator=(const ScreenStack&) = delete;

    void Register(std::string name, SceneFactory factory, SceneOptions options = {});
    template <typename T>
    void Register(std::string name, SceneOptions options = {}) {
        Register(
            std::move(name), [](GameContext& context) { return std::make_unique<T>(context); },
            options);
    }
    bool IsRegistered(std::string_view name) const;

    // Replaces the current screen (closing every popup); the scene receives the data.
    void OpenScreen(std::string_view name, SceneData data = {});
    // Shows the scene above the current screen, which stays.
    void OpenPopup(std::string_view name, SceneData data = {});
    // Closes the topmost popup, or the current screen when no popup is open.
    void Close();
    // Loads the persistent menu layer, shown together with the screens.
    void LoadMenu(std::string_view name);

    void ShowLoading(LoadingOptions options = {}) { overlay_.Show(std::move(options)); }
    void HideLoading() { overlay_.Hide(); }
    const LoadingOverlay& Loading() const { return overlay_; }

    // The device Back key: delivered to the top scene, unless the overlay or a
    // scene change holds the input. True when a scene received it.
    bool Back();
    // A tap in canvas units on the interface: the topmost button under it in the
    // top popup, else in the menu layer or the current screen, is clicked (a toggle
    // is tapped, a text field takes the keyboard focus; a tap elsewhere ends the
    // typing). True
    // when the interface took the tap (a popup or the overlay takes every tap).
    bool Tap(Vec2 canvasPoint);

    // A finger or wheel moved by delta (canvas units, y up) over the point: the
    // innermost scroll view there follows it. True when one did.
    bool Scroll(Vec2 canvasPoint, Vec2 delta);

    // Raised with the scene's name whenever a scene becomes the top one.
    Event<const std::string&>& SceneFocused() { return sceneFocused_; }

    // Called once by the host when the stack has loaded its first scene; runs
    // the hook (the game opens its splash screen there).
    void SetFirstSceneHook(std::function<void()> hook) { firstSceneHook_ = std::move(hook); }
    void LoadFirstScene();
    bool FirstSceneLoaded() const { return firstSceneLoaded_; }

    // Names; empty when there is none.
    std::string CurrentScreen() const;
    std::string TopScene() const;
    std::string Menu() const;
    std::vector<std::string> OpenPopups() const;
    bool IsOpen(std::string_view name) const;
    // A scene change is under way: a close not yet done or a motion still playing.
    bool IsChanging() const;

    // The controller of a created scene (open or cached), else nullptr.
    SceneController* Find(std::string_view name);
    template <typename T>
    T* FindAs(std::string_view name) {
        return dynamic_cast<T*>(Find(name));
    }

    Widget& Root() { return root_; }

  private:
    enum class Place { None, Screen, Popup, Menu };
    struct Slot;

    Slot* Lookup(std::string_view name);
    const Slot* Lookup(std::string_view name) const;
    bool Create(Slot& slot);
    void Show(Slot& slot, Place place, const SceneData& data);
    void BeginClose(Slot& slot);
    void FinishClose(Slot& slot);
    void CloseAllPopups();
    // The scenes that take input, topmost first (entries may be null).
    std::vector<Slot*> InputTargets() const;
    void RaiseFocusIfChanged();
    // The scene just opened became the top one, even if it was on top before
    // its close took effect.
    void RaiseFocus();
    Widget& LayerOf(Place place);
    Routine FirstFrame(Slot& slot);
    Routine CloseAfter(Slot& slot, float seconds);
    static Routine Hold(float seconds);

    GameContext& context_;
    Widget root_;
    Widget screens_;
    Widget menu_;
    Widget popups_;
    LoadingOverlay overlay_;
    std::map<std::string, std::unique_ptr<Slot>, std::less<>> slots_;
    Slot* current_ = nullptr;
    Slot* menuSlot_ = nullptr;
    std::vector<Slot*> popupStack_;
    std::string focused_;
    Event<const std::string&> sceneFocused_;
    std::function<void()> firstSceneHook_;
    bool firstSceneLoaded_ = false;
    // Controllers of uncached scenes, destroyed on the next frame (one may still be
    // on the call stack when it is closed).
    std::vector<std::unique_ptr<SceneController>> retired_;
    UpdateId updateId_ = 0;
};

}  // namespace vandor::engine
