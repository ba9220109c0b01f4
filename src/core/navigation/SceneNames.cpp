#include "core/navigation/SceneNames.h"

#include <cstddef>

namespace vandor::keyfall {

std::string_view SceneNames::GetSceneName(std::int32_t scene) {
    // 0 is the stack manager's own scene: it is never opened by name.
    if (scene < 1 || static_cast<std::size_t>(scene) >= ScenesNameArray.size()) {
        return INVALID_SCENE;
    }
    const std::string_view name = ScenesNameArray[static_cast<std::size_t>(scene)];
    return name.empty() ? INVALID_SCENE : name;
}

}  // namespace vandor::keyfall
