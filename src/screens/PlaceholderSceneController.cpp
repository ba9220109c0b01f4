/*
 * Builds a title and a back button straight from code, with the kind given at construction
 * choosing both what OnCreate attaches and where OnBack leads. The title is the scene's own name.
 * The button's click and OnBack share one path into the SceneManager.
 */
#include "screens/PlaceholderSceneController.h"

#include "core/navigation/SceneManager.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

PlaceholderSceneController::PlaceholderSceneController(engine::GameContext& context, Kind kind)
    : SceneController(context),
      kind_(kind),
      btnBack_(context.Get<engine::UiSystem>(), "btnBack", engine::SpriteVisual{}) {}

void PlaceholderSceneController::OnCreate() {
    if (kind_ == Kind::Menu) {
        // The menu layer lies over every screen: an empty one hides nothing.
        return;
    }
    constexpr float width = engine::Stage::kCanvasWidth;
    constexpr float top = 1500.0f;
    // Attached before the title and the button, so the dimming lies under them.
    if (kind_ == Kind::Popup) {
        backdrop_.SetParent(&Root());
        backdrop_.SetSize({width, engine::Stage::kCanvasHeight});
        backdrop_.Sprite()->color = {0.0f, 0.0f, 0.0f, 0.75f};
    }
    lbTitle_.SetParent(&Root());
    lbTitle_.SetSize({width, 100.0f});
    lbTitle_.SetLocalPosition({0.0f, top, 0.0f});
    lbTitle_.Text()->fontSize = 64.0f;
    lbTitle_.Text()->bold = true;
    lbTitle_.SetText(SceneName());
    btnBack_.SetParent(&Root());
    btnBack_.SetSize({360.0f, 120.0f});
    // Centred by its own width, with its lower edge at 1500 - 300 = 1200.
    btnBack_.SetLocalPosition({(width - 360.0f) / 2.0f, top - 300.0f, 0.0f});
    btnBack_.Sprite()->color = {0.3f, 0.3f, 0.36f, 1.0f};
    btnBack_.Sprite()->cornerRadius = 28.0f;
    lbBack_.SetParent(&btnBack_);
    lbBack_.SetSize({360.0f, 120.0f});
    lbBack_.SetText(Context().Get<engine::Localization>().Get("scene_back"));
    btnBack_.AddOnClick([this] { OnBack(); });
}

void PlaceholderSceneController::OnBack() {
    SceneManager& scenes = Context().Get<SceneManager>();
    // A popup lies over another screen, so closing it is enough; a screen needs a destination to
    // replace it.
    if (kind_ == Kind::Screen) {
        scenes.OpenScene(Scenes::HomeUI, {}, true);
    } else {
        scenes.CloseScene();
    }
}

}  // namespace vandor::keyfall
