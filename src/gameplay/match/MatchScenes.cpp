/*
 * Binds two scene names to factories that build their controllers on request; each factory
 * captures its own copy of the services, so the caller's struct may go, while the objects its
 * references name must outlive the registered scenes.
 */
#include "gameplay/match/MatchScenes.h"

#include <memory>
#include <string>

#include "core/navigation/Scenes.h"
#include "gameplay/match/ContinuePopUpController.h"
#include "gameplay/match/MainGameSceneController.h"

namespace vandor::keyfall {

void RegisterMatchScenes(engine::ScreenStack& stack, const MatchServices& services) {
    stack.Register(std::string(GetName(Scenes::MainGame)),
                   [services](engine::GameContext& context) {
                       return std::make_unique<MainGameSceneController>(context, services);
                   });
    stack.Register(std::string(GetName(Scenes::ContinuePopup)),
                   [services](engine::GameContext& context) {
                       return std::make_unique<ContinuePopUpController>(context, services);
                   });
}

}  // namespace vandor::keyfall
