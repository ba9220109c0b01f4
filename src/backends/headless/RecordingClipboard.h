#pragma once

#include <string>
#include <vector>

#include "platform/Clipboard.h"

namespace vandor::backends::headless {

// A clipboard that keeps every text put on it, newest last; a test may make it refuse.
class RecordingClipboard : public platform::Clipboard {
  public:
    bool SetText(const std::string& text) override {
        if (refuses) {
            return false;
        }
        texts.push_back(text);
        return true;
    }
    // What a paste would give now.
    std::string Text() const { return texts.empty() ? std::string() : texts.back(); }

    bool refuses = false;
    std::vector<std::string> texts;
};

}  // namespace vandor::backends::headless
