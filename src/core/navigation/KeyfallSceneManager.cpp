/*
 * Hooks the splash screen onto the stack's first scene load. The hook captures this object, so the
 * destructor clears it before that pointer goes stale.
 */
#include "core/navigation/KeyfallSceneManager.h"

#include "core/navigation/SceneManager.h"
#include "engine/screens/ScreenStack.h"

namespace vandor::keyfall {

KeyfallSceneManager::KeyfallSceneManager(engine::GameContext& context)
    // Both made before this object, so both outlive it.
    : stack_(context.Get<engine::ScreenStack>()), scenes_(context.Get<SceneManager>()) {
    stack_.SetFirstSceneHook([this] { OnFirstSceneLoaded(); });
}

KeyfallSceneManager::~KeyfallSceneManager() {
    stack_.SetFirstSceneHook(nullptr);
}

void KeyfallSceneManager::OnFirstSceneLoaded() {
    // With playAnm false, the change happens within this call instead of after the delay.
    scenes_.OpenScene(Scenes::SplashScreen, {}, false);
}

}  // namespace vandor::keyfall
