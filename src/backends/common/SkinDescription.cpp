/*
 * Reads a skin description from JSON text into the structs the renderer draws from, and reads
 * colour strings along the way. ParseSkinDescription drives it: the root object is read as the
 * main shape, then named parts, then the optional extras, with each shape going layer by layer
 * down to numbers and colours. The helpers pass a dotted path along in `where`, so an error names
 * the spot that caused it. A failed check throws, and the throw ends in ParseSkinDescription,
 * which gives back nothing plus the reason instead of a half-read description.
 */
#include "backends/common/SkinDescription.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include <nlohmann/json.hpp>

namespace vandor::backends {

using engine::Color;
using Json = nlohmann::json;

namespace {

// A type of its own lets ParseSkinDescription catch failed checks apart from other runtime errors,
// which pass through to its caller.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it can stand as the last statement of functions that return a value, such as
// PaintValue and LayerType.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw DescriptionError(where + ": " + what);
}

// Gives -1 for anything that is not a hex digit, which ParseColor tests before it combines two
// digits. Both cases count alike: 'c' and 'C' give 12.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The type is checked first so that true, null or "5" fails with its path rather than being
// converted or reported without one.
float Number(const Json& value, const std::string& where) {
    if (!value.is_number()) {
        Fail(where, "expected a number");
    }
    return value.get<float>();
}

// Only an absent key gives the fallback. A key that is there with a null or a string still goes
// through Number and fails.
float NumberOr(const Json& object, const char* key, float fallback, const std::string& where) {
    const auto it = object.find(key);
    return it == object.end() ? fallback : Number(*it, where + "." + key);
}

// The length must match exactly, so callers index the result without checking its size again.
std::vector<float> Numbers(const Json& value, std::size_t count, const std::string& where) {
    if (!value.is_array() || value.size() != count) {
        Fail(where, "expected " + std::to_string(count) + " numbers");
    }
    std::vector<float> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        numbers.push_back(Number(value[i], where));
    }
    return numbers;
}

Color ColorValue(const Json& value, const std::string& where) {
    if (!value.is_string()) {
        Fail(where, "expected a colour like \"#rrggbb\"");
    }
    const auto color = ParseColor(value.get<std::string>());
    if (!color) {
        Fail(where, "bad colour " + value.get<std::string>());
    }
    return *color;
}

// A plain string is a solid paint with the same colour at both ends. An object is a gradient, told
// apart by the pair of keys it holds.
Paint PaintValue(const Json& value, const std::string& where) {
    if (value.is_string()) {
        const Color color = ColorValue(value, where);
        return {Paint::Kind::Solid, color, color};
    }
    if (!value.is_object()) {
        Fail(where, "expected a colour or a gradient");
    }
    struct Form {
        const char* from;
        const char* to;
        Paint::Kind kind;
    };
    // The first form with both keys present wins, so an object holding all of bottom, top, left
    // and right becomes vertical. One key of a pair is not enough and ends in the failure below.
    for (const Form form : {Form{"bottom", "top", Paint::Kind::Vertical},
                            Form{"left", "right", Paint::Kind::Horizontal},
                            Form{"center", "edge", Paint::Kind::Radial}}) {
        if (value.contains(form.from) && value.contains(form.to)) {
            return {form.kind, ColorValue(value[form.from], where + "." + form.from),
                    ColorValue(value[form.to], where + "." + form.to)};
        }
    }
    Fail(where, "a gradient needs bottom/top, left/right or center/edge");
}

ShapeLayer::Type LayerType(const Json& layer, const std::string& where) {
    // A missing type means a rectangle. A type that is not a string makes the JSON library throw,
    // which ParseSkinDescription also catches.
    const std::string type = layer.value("type", std::string("rect"));
    if (type == "rect") {
        return ShapeLayer::Type::Rect;
    }
    if (type == "ellipse") {
        return ShapeLayer::Type::Ellipse;
    }
    if (type == "dots") {
        return ShapeLayer::Type::Dots;
    }
    if (type == "stripes") {
        return ShapeLayer::Type::Stripes;
    }
    if (type == "glow") {
        return ShapeLayer::Type::Glow;
    }
    if (type == "polygon") {
        return ShapeLayer::Type::Polygon;
    }
    Fail(where + ".type", "unknown layer type " + type);
}

// One number sets all four sides; otherwise exactly four are needed, so [1, 2, 3, 4] gives left 1,
// bottom 2, right 3 and top 4.
void ReadInset(const Json& value, ShapeLayer& layer, const std::string& where) {
    if (value.is_number()) {
        const float all = value.get<float>();
        layer.insetLeft = layer.insetBottom = layer.insetRight = layer.insetTop = all;
        return;
    }
    const auto inset = Numbers(value, 4, where);  // left, bottom, right, top
    layer.insetLeft = inset[0];
    layer.insetBottom = inset[1];
    layer.insetRight = inset[2];
    layer.insetTop = inset[3];
}

void ReadGlow(const Json& value, ShapeLayer& layer, const std::string& where) {
    layer.core = NumberOr(value, "core", 0.0f, where);
    layer.falloff = NumberOr(value, "falloff", 2.0f, where);
    // The fade runs from the core to the edge, so a core of 1 would leave it no width.
    if (layer.core < 0.0f || layer.core >= 1.0f) {
        Fail(where + ".core", "expected a fraction from 0 up to, not including, 1");
    }
    if (layer.falloff <= 0.0f || layer.falloff > 16.0f) {
        Fail(where + ".falloff", "expected a number above 0, at most 16");
    }
}

// Takes the whole layer object but a path that already ends in ".points", so a bad third corner is
// reported as "description.layers[0].points[2]". Fewer than three corners enclose nothing and are
// refused.
std::vector<engine::Vec2> PointsValue(const Json& object, const std::string& where) {
    // Every pixel of the layer visits every edge: a hostile list must stay short.
    constexpr std::size_t kMaxPoints = 64;
    const auto it = object.find("points");
    if (it == object.end() || !it->is_array() || it->size() < 3 || it->size() > kMaxPoints) {
        Fail(where, "expected 3 to " + std::to_string(kMaxPoints) + " [x, y] points");
    }
    std::vector<engine::Vec2> points;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const auto point = Numbers((*it)[i], 2, where + "[" + std::to_string(i) + "]");
        points.push_back({point[0], point[1]});
    }
    return points;
}

// Reads the fields shared by the layer types first, then the ones that belong to the layer's own
// type. A field of another type, such as "count" on a rectangle, is ignored without an error, and
// absent fields end up with defaults.
ShapeLayer LayerValue(const Json& value, const std::string& where) {
    if (!value.is_object()) {
        Fail(where, "expected a layer object");
    }
    ShapeLayer layer;
    layer.type = LayerType(value, where);
    if (const auto it = value.find("area"); it != value.end()) {
        const auto area = Numbers(*it, 4, where + ".area");  // x0, y0, x1, y1
        // The text gives two corners while Rect holds a corner and a size: [0.1, 0.2, 0.9, 0.8]
        // becomes x 0.1, y 0.2, width 0.8 and height 0.6.
        layer.area = {area[0], area[1], area[2] - area[0], area[3] - area[1]};
    }
    if (const auto it = value.find("inset"); it != value.end()) {
        ReadInset(*it, layer, where + ".inset");
    }
    if (const auto it = value.find("offset"); it != value.end()) {
        const auto offset = Numbers(*it, 2, where + ".offset");
        layer.offset = {offset[0], offset[1]};
    }
    if (const auto it = value.find("fill"); it != value.end()) {
        layer.fill = PaintValue(*it, where + ".fill");
    }
    layer.radius = NumberOr(value, "radius", 0.0f, where);
    layer.stroke = NumberOr(value, "stroke", 0.0f, where);
    layer.blur = NumberOr(value, "blur", 0.0f, where);
    layer.opacity = NumberOr(value, "opacity", 1.0f, where);
    if (layer.type == ShapeLayer::Type::Dots) {
        // Clamped before the casts: a hostile number must not overflow them.
        layer.count =
            static_cast<int>(std::clamp(NumberOr(value, "count", 20.0f, where), 0.0f, 5000.0f));
        // The upper bound fits in 32 unsigned bits. The cast drops the fraction, so a seed of 7.9
        // is the same as 7.
        layer.seed = static_cast<std::uint32_t>(
            std::clamp(NumberOr(value, "seed", 1.0f, where), 0.0f, 1.0e9f));
        // Without this key the radii keep the defaults of ShapeLayer, 1 and 2.
        if (const auto it = value.find("dotRadius"); it != value.end()) {
            const auto radii = Numbers(*it, 2, where + ".dotRadius");
            layer.minRadius = radii[0];
            layer.maxRadius = radii[1];
        }
    }
    if (layer.type == ShapeLayer::Type::Stripes) {
        layer.angle = NumberOr(value, "angle", 45.0f, where);
        layer.spacing = NumberOr(value, "spacing", 40.0f, where);
        layer.width = NumberOr(value, "width", 10.0f, where);
        // Bands repeat at this distance, so a step of zero or less is refused here, before the
        // layer reaches any drawing code.
        if (layer.spacing <= 0.0f) {
            Fail(where + ".spacing", "must be positive");
        }
        const std::string mask = value.value("mask", std::string("rect"));
        if (mask != "rect" && mask != "ellipse") {
            Fail(where + ".mask", "expected \"rect\" or \"ellipse\"");
        }
        layer.ellipseMask = mask == "ellipse";
        // Left empty when absent, so the drawing side can tell "no mask area given" from one that
        // covers the whole sprite.
        if (const auto it = value.find("maskArea"); it != value.end()) {
            const auto area = Numbers(*it, 4, where + ".maskArea");
            layer.maskArea = engine::Rect{area[0], area[1], area[2] - area[0], area[3] - area[1]};
        }
    }
    if (layer.type == ShapeLayer::Type::Glow) {
        ReadGlow(value, layer, where);
    }
    if (layer.type == ShapeLayer::Type::Polygon) {
        layer.points = PointsValue(value, where + ".points");
    }
    return layer;
}

// Serves both the root object and each entry of "parts", so the main shape's layers sit beside
// fields such as "swatch". A shape without "layers" is valid and has none.
ShapeDescription ShapeValue(const Json& value, const std::string& where) {
    ShapeDescription shape;
    if (const auto it = value.find("layers"); it != value.end()) {
        if (!it->is_array()) {
            Fail(where + ".layers", "expected an array");
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            shape.layers.push_back(
                LayerValue((*it)[i], where + ".layers[" + std::to_string(i) + "]"));
        }
    }
    if (const auto it = value.find("stretch"); it != value.end()) {
        if (!it->is_object()) {
            Fail(where + ".stretch", "expected {\"bottom\": n, \"top\": n}");
        }
        // The key's presence alone turns stretching on: an empty object gives two caps of 0, which
        // leaves the whole shape as the repeated band.
        shape.stretches = true;
        shape.capBottom = NumberOr(*it, "bottom", 0.0f, where + ".stretch");
        shape.capTop = NumberOr(*it, "top", 0.0f, where + ".stretch");
    }
    return shape;
}

// Checks only a pair that was given; the fallback goes back as it is. [60, 140] passes, while
// [140, 60] and [-1, 5] fail.
std::pair<float, float> Range(const Json& object, const char* key, std::pair<float, float> fallback,
                              const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    const auto values = Numbers(*it, 2, where + "." + key);
    if (values[0] < 0.0f || values[1] < values[0]) {
        Fail(where + "." + key, "expected [min, max] with 0 <= min <= max");
    }
    return {values[0], values[1]};
}

ParticleStyle ParticleValue(const Json& value, const std::string& where) {
    if (!value.is_object()) {
        Fail(where, "expected an object");
    }
    // Starts from the struct's defaults and passes them back in as fallbacks, so the defaults live
    // in one place, ParticleStyle.
    ParticleStyle style;
    const std::string motion = value.value("motion", std::string("fall"));
    if (motion == "rise") {
        style.motion = ParticleStyle::Motion::Rise;
    } else if (motion != "fall") {
        Fail(where + ".motion", "expected \"fall\" or \"rise\"");
    }
    std::tie(style.minSpeed, style.maxSpeed) =
        Range(value, "speed", {style.minSpeed, style.maxSpeed}, where);
    std::tie(style.minSize, style.maxSize) =
        Range(value, "size", {style.minSize, style.maxSize}, where);
    style.sway = NumberOr(value, "sway", style.sway, where);
    // Out-of-range values here are raised to the limit instead of failing: a lifetime of 0 becomes
    // 0.1 seconds and a spawn rate of -3 becomes 0.
    style.lifetime = std::max(0.1f, NumberOr(value, "lifetime", style.lifetime, where));
    style.spawnPerSecond =
        std::max(0.0f, NumberOr(value, "spawnPerSecond", style.spawnPerSecond, where));
    return style;
}

}  // namespace

// The returned reference points into this description and is valid only as long as it lives
// unchanged. The map's transparent comparison allows the lookup without building a string.
const ShapeDescription& SkinDescription::Part(std::string_view name) const {
    if (!name.empty()) {
        if (const auto it = parts.find(name); it != parts.end()) {
            return it->second;
        }
    }
    return shape;
}

// Brings the three lengths to pairs of hex digits, then turns each pair into a channel from 0 to
// 1. "#f80" becomes "ff8800", which gives red 1, green 136 / 255 or about 0.53, and blue 0.
std::optional<Color> ParseColor(std::string_view text) {
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    std::string digits;
    if (text.size() == 3) {
        for (char c : text) {
            // Doubling the digit maps the short form onto the full range: 'f' becomes "ff", which
            // is 255, and '0' stays 0.
            digits += {c, c};
        }
    } else if (text.size() == 6 || text.size() == 8) {
        digits = text;
    } else {
        return std::nullopt;
    }
    // Alpha starts at 1 and is overwritten only when eight digits give the loop a fourth pass, so
    // the shorter forms are opaque.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < digits.size() / 2; ++i) {
        const int high = HexDigit(digits[2 * i]);
        const int low = HexDigit(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<SkinDescription> ParseSkinDescription(std::string_view json, std::string* error) {
    // The last argument turns off the library's exceptions for bad syntax. Such text yields a
    // discarded value instead, which must be tested before anything else is read from it.
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    try {
        if (root.is_discarded()) {
            Fail("description", "not valid JSON");
        }
        if (!root.is_object()) {
            Fail("description", "expected an object");
        }
        SkinDescription description;
        description.shape = ShapeValue(root, "description");
        if (const auto it = root.find("parts"); it != root.end()) {
            if (!it->is_object()) {
                Fail("parts", "expected an object of named shapes");
            }
            for (const auto& [name, part] : it->items()) {
                if (!part.is_object()) {
                    Fail("parts." + name, "expected a shape object");
                }
                description.parts.emplace(name, ShapeValue(part, "parts." + name));
            }
        }
        // The optional fields stay empty when absent, so a missing offset differs from an offset
        // of 0, 0.
        if (const auto it = root.find("colliderOffset"); it != root.end()) {
            const auto offset = Numbers(*it, 2, "colliderOffset");
            description.colliderOffset = engine::Vec2{offset[0], offset[1]};
        }
        if (const auto it = root.find("swatch"); it != root.end()) {
            description.swatch = ColorValue(*it, "swatch");
        }
        if (const auto it = root.find("particle"); it != root.end()) {
            description.particle = ParticleValue(*it, "particle");
        }
        return description;
    } catch (const DescriptionError& failure) {
        if (error != nullptr) {
            *error = failure.what();
        }
        return std::nullopt;
    } catch (const Json::exception& failure) {
        // Reached when the library itself objects to a type, for example a "motion" or "mask" that
        // is not a string.
        if (error != nullptr) {
            *error = failure.what();
        }
        return std::nullopt;
    }
}

}  // namespace vandor::backends
