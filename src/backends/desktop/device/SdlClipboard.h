#pragma once

#include <string>

#include "platform/Clipboard.h"

namespace vandor::backends::desktop {

// The desktop's own clipboard, through SDL; needs SDL's video set up.
class SdlClipboard : public platform::Clipboard {
  public:
    bool SetText(const std::string& text) override;
};

}  // namespace vandor::backends::desktop
