/*
 * Passes text to the page's clipboard and returns whether the page accepted it.
 */
#include "backends/web/WebClipboard.h"

#include "backends/web/BrowserCalls.h"

namespace vandor::backends::web {

bool WebClipboard::SetText(const std::string& text) {
    return kf_clipboard_set(text.c_str()) != 0;
}

}  // namespace vandor::backends::web
