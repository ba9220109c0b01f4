#pragma once

#include <memory>
#include <string>

#include "engine/core/GameContext.h"
#include "engine/screens/SceneData.h"
#include "engine/screens/SceneMotion.h"
#include "engine/ui/Widget.h"

namespace vandor::engine {

class ScreenStack;

// The controller of one scene of the screen stack: it owns the scene's widgets
// (under Root()) and receives the scene's lifecycle calls, in this order:
//
//   first opening:  OnCreate, OnActivate, OnReceiveData,
//                   next frame: OnFirstFrame (its base: OnSetup, then started)
//   later openings: OnActivate (its base: OnSetup), OnReceiveData
//   every closing:  OnDeactivate
//   OnBack while the scene is the top one (its base closes the top scene).
//
// An override of OnActivate, OnFirstFrame or OnBack calls the base version
// unless it means to replace that behaviour.
class SceneController {
  public:
    explicit SceneController(GameContext& context);
    virtual ~SceneController();
    SceneController(const SceneController&) = delete;
    SceneController& operator=(const SceneController&) = delete;

    const std::string& SceneName() const { return root_.Name(); }
    Widget& Root() { return root_; }
    const Widget& Root() const { return root_; }
    bool IsStarted() const { return started_; }
    bool IsActive() const { return active_; }

    GameContext& Context() { return context_; }
    // The stack the scene belongs to (set before OnCreate).
    ScreenStack& Stack();

    SceneMotion* Motion() { return motion_.get(); }
    void SetMotion(std::unique_ptr<SceneMotion> motion) { motion_ = std::move(motion); }

  protected:
    virtual void OnCreate() {}
    virtual void OnActivate();
    virtual void OnDeactivate() {}
    virtual void OnReceiveData(const SceneData& data);
    virtual void OnFirstFrame();
    // The set-up that runs at every activation once the scene has started.
    virtual void OnSetup() {}
    virtual void OnBack();

  private:
    friend class ScreenStack;

    GameContext& context_;
    ScreenStack* stack_ = nullptr;
    Widget root_;
    std::unique_ptr<SceneMotion> motion_;
    bool started_ = false;
    bool active_ = false;
};

}  // namespace vandor::engine
