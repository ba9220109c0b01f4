#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace vandor::engine {

// How a node looks. Only data: the desktop renderer draws it, tests read it.

// A picture (a packaged image by resource name, or PNG bytes received while the game
// runs, which `image` then only names) or, without one, a filled
// (optionally rounded) rectangle. Size is in the node's local units, measured
// from the node's position by the pivot (0,0 = lower-left corner).
struct SpriteVisual {
    std::string image;
    std::shared_ptr<const std::vector<std::uint8_t>> received;
    Vec2 size;
    Vec2 pivot;
    Color color;
    float cornerRadius = 0.0f;
    // Vertical gradient: colour at the bottom is `color`, at the top this one.
    bool gradient = false;
    Color topColor;
    bool visible = true;
};

enum class TextAlign { Left, Center, Right };

// A line of text; fontSize is in the node's local units.
struct TextVisual {
    std::string text;
    float fontSize = 48.0f;
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool visible = true;
    // Kept on one line: a text wider than its widget is drawn smaller to fit instead of
    // wrapping onto the lines below (names in rows that have no room for a second line).
    bool shrinkToFit = false;
};

}  // namespace vandor::engine
