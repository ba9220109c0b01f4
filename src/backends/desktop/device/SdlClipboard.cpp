/*
 * Hands text to SDL's clipboard, turning its zero for success into true and logging the reason for
 * a failure.
 */
#include "backends/desktop/device/SdlClipboard.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace vandor::backends::desktop {

bool SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::Log::Warning("Cannot put the text on the clipboard: {}", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace vandor::backends::desktop
