/*
 * Looks a scene's name up in the SceneNames table.
 */
#include "core/navigation/Scenes.h"

#include "core/navigation/SceneNames.h"

namespace vandor::keyfall {

std::string_view GetName(Scenes scene) {
    return SceneNames::GetSceneName(scene);
}

}  // namespace vandor::keyfall
