/*
 * Forwards a button's click to the scene manager. popupScene is read at click time, so changing it
 * after BindTo takes effect.
 */
#include "core/navigation/PopupButton.h"

#include "core/navigation/SceneManager.h"
#include "engine/ui/Button.h"

namespace vandor::keyfall {

void PopupButton::BindTo(engine::Button& button) {
    button.AddOnClick([this] { OpenSpecifiedPopup(); });
}

void PopupButton::OpenSpecifiedPopup() {
    scenes_.OpenPopup(popupScene, {});
}

}  // namespace vandor::keyfall
