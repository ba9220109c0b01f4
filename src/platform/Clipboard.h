#pragma once

#include <string>

namespace vandor::platform {

// The system clipboard: text the player can paste into another app.
class Clipboard {
  public:
    virtual ~Clipboard() = default;

    // False when the system refused the text.
    virtual bool SetText(const std::string& text) = 0;
};

}  // namespace vandor::platform
