/*
 * Reads the packaged text into a configuration record, or returns a default-constructed record
 * after a logged warning when there is no text or it cannot be parsed.
 */
#include "data/PackagedConfig.h"

#include <string>

#include "data/DataJson.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {

GameConfigModel LoadPackagedConfig(const platform::Resources& resources) {
    const auto text = resources.LoadText("config");
    if (!text) {
        engine::Log::Warning("No packaged configuration; the run uses the built-in defaults");
        return {};
    }
    std::string error;
    auto config = ReadRecord<GameConfigModel>(*text, &error);
    if (!config) {
        engine::Log::Warning(
            "The packaged configuration is unreadable ({}); the run uses the built-in defaults",
            error);
        return {};
    }
    // Moving the record out spares a copy of its strings and lists.
    return std::move(*config);
}

}  // namespace vandor::keyfall
