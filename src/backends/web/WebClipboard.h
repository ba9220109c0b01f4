#pragma once

#include <string>

#include "platform/Clipboard.h"

namespace vandor::backends::web {

// The page's clipboard, where the browser offers one to the page.
class WebClipboard final : public platform::Clipboard {
  public:
    bool SetText(const std::string& text) override;
};

}  // namespace vandor::backends::web
