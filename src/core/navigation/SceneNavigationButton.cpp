/*
 * Turns a button click into opening the scene in navigateTo, which is read at click time, not at
 * binding.
 */
#include "core/navigation/SceneNavigationButton.h"

#include "core/navigation/SceneManager.h"
#include "engine/ui/Button.h"

namespace vandor::keyfall {

void SceneNavigationButton::BindTo(engine::Button& button) {
    button.AddOnClick([this] { NavigateToSpecifiedScene(); });
}

void SceneNavigationButton::NavigateToSpecifiedScene() {
    scenes_.OpenScene(navigateTo, {}, true);
}

}  // namespace vandor::keyfall
