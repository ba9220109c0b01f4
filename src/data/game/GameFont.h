#pragma once

// A text font as the game data manager hands it on: the packaged font file's resource name,
// the face inside it (font collections hold several) and the file's bytes, loaded once.
// The renderer makes its glyphs from these; the data layer never draws.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace vandor::keyfall {

struct GameFontFile {
    std::string resource;
    int faceIndex = 0;
    bool operator==(const GameFontFile&) const = default;
};

struct GameFont {
    GameFontFile file;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// The font every text uses. Switching its replacement switches every text at once:
// renderers follow Changed.
class ReferenceFont {
  public:
    const std::optional<GameFont>& Replacement() const { return replacement_; }
    void SetReplacement(GameFont font) {
        replacement_ = std::move(font);
        changed_.Raise(*replacement_);
    }
    engine::Event<const GameFont&>& Changed() { return changed_; }

  private:
    std::optional<GameFont> replacement_;
    engine::Event<const GameFont&> changed_;
};

}  // namespace vandor::keyfall
