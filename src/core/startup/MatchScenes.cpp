#include "core/startup/MatchScenes.h"

#include <memory>
#include <string>

#include "core/navigation/Scenes.h"
#include "engine/screens/ScreenStack.h"
#include "screens/PlaceholderSceneController.h"

namespace vandor::keyfall {

void RegisterMatchScenes(engine::ScreenStack& stack) {
    // MATCH SCENES: the match flow's MainGameSceneController and ContinuePopUpController
    // are registered here under these two names; until then they are stand-ins.
    stack.Register(std::string(GetName(Scenes::MainGame)), [](engine::GameContext& context) {
        return std::make_unique<PlaceholderSceneController>(
            context, PlaceholderSceneController::Kind::Screen);
    });
    stack.Register(std::string(GetName(Scenes::ContinuePopup)), [](engine::GameContext& context) {
        return std::make_unique<PlaceholderSceneController>(
            context, PlaceholderSceneController::Kind::Popup);
    });
}

}  // namespace vandor::keyfall
