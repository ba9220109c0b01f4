#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace vandor::backends {

// How a layer is coloured: one colour or a two-colour ramp.
struct Paint {
    enum class Kind { Solid, Vertical, Horizontal, Radial };
    Kind kind = Kind::Solid;
    engine::Color from;  // bottom, left or centre
    engine::Color to;    // top, right or edge
};

// One drawing step of a shape. Lengths are in the sprite's own units (board
// units for tiles), so a description scales with whatever shows it; `area` is
// a fraction of the sprite's rectangle.
struct ShapeLayer {
    enum class Type { Rect, Ellipse, Dots, Stripes, Glow, Polygon };
    Type type = Type::Rect;
    engine::Rect area{0.0f, 0.0f, 1.0f, 1.0f};
    float insetLeft = 0.0f;
    float insetBottom = 0.0f;
    float insetRight = 0.0f;
    float insetTop = 0.0f;
    engine::Vec2 offset;
    float radius = 0.0f;
    Paint fill;
    float stroke = 0.0f;  // outline width; 0 fills the shape
    float blur = 0.0f;    // width of a soft edge
    float opacity = 1.0f;
    // Dots: a fixed scatter of small round dots inside the area.
    int count = 0;
    std::uint32_t seed = 1;
    float minRadius = 1.0f;
    float maxRadius = 2.0f;
    // Stripes: parallel bands across the area, seen through a mask (the area's
    // rounded rectangle, or the ellipse of `maskArea`).
    float angle = 45.0f;
    float spacing = 40.0f;
    float width = 10.0f;
    bool ellipseMask = false;
    std::optional<engine::Rect> maskArea;
    // Glow: light that fades from the centre of the area's ellipse to nothing
    // at its edge. Inside `core` (a fraction of the radius) it is at full
    // strength; beyond, it falls as (1 - t^2)^falloff, so it has no rim.
    float core = 0.0f;
    float falloff = 2.0f;
    // Polygon: corners as fractions of the layer's box (area and inset), in order.
    std::vector<engine::Vec2> points;
};

// A picture made of layers, drawn back to front. A shape that stretches keeps
// its bottom and top caps (in units) and repeats the band between them, so a
// long tile of any height draws from one small picture.
struct ShapeDescription {
    std::vector<ShapeLayer> layers;
    bool stretches = false;
    float capBottom = 0.0f;
    float capTop = 0.0f;
};

// How the particles of an effect that shows this description move. Lengths in
// the effect's units, times in seconds.
struct ParticleStyle {
    enum class Motion { Fall, Rise };
    Motion motion = Motion::Fall;
    float minSpeed = 60.0f;
    float maxSpeed = 140.0f;
    float minSize = 8.0f;
    float maxSize = 20.0f;
    float sway = 30.0f;  // side-to-side drift
    float lifetime = 6.0f;
    float spawnPerSecond = 8.0f;
};

// A skin resource ("InGame/Skin0/LongNote"): its main shape, named parts for
// the child objects of a tile ("InGame/Skin0/LongNote#fill"), the hit-area
// offset gameplay reads, and the colour that stands for the skin in checks.
struct SkinDescription {
    ShapeDescription shape;
    std::map<std::string, ShapeDescription, std::less<>> parts;
    std::optional<engine::Vec2> colliderOffset;
    std::optional<engine::Color> swatch;
    std::optional<ParticleStyle> particle;

    // The shape for a part name; the main shape for an empty or unknown name.
    const ShapeDescription& Part(std::string_view name) const;
};

// Reads a description. Nothing (and the reason in `error`) when the text is not
// a description; unknown fields are ignored so skins can carry notes.
std::optional<SkinDescription> ParseSkinDescription(std::string_view json,
                                                    std::string* error = nullptr);

// "#rgb", "#rrggbb" or "#rrggbbaa".
std::optional<engine::Color> ParseColor(std::string_view text);

}  // namespace vandor::backends
