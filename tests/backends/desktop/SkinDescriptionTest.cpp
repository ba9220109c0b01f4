/*
 * Feeds JSON text to ParseSkinDescription and checks what comes out, first with literals and then
 * with the skin files under the game's asset folder. The literal tests pin accepted fields, the
 * wording of refusals and the colour notations. The packaged tests share a fixture that reads a
 * file through DiskResources, parses it and hands back a description even when that failed, so a
 * loop over the skins reports a bad file and goes on. ASSERT guards the optionals and vectors that
 * later lines open, because a failed EXPECT would let the test run on into an empty one.
 */
#include "backends/common/SkinDescription.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "backends/common/DiskResources.h"

namespace vandor::backends::desktop {
namespace {

using engine::Color;

// Straight-line distance in RGB, scaled from channels of 0..1 to 0..255; alpha does not count.
// Black to white gives sqrt(3) * 255, about 442, which is the scale for the threshold of 60 used
// further down.
float Distance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b)) *
           255.0f;
}

TEST(SkinDescriptionTest, ReadsLayersPartsAndTheFieldsGameplayUses) {
    const auto description = ParseSkinDescription(R"({
        "colliderOffset": [136, 350], "swatch": "#102030",
        "stretch": {"bottom": 40, "top": 20},
        "layers": [
            {"type": "rect", "inset": [1, 2, 3, 4], "radius": 12, "fill": {"bottom": "#000", "top": "#ffffff80"}},
            {"type": "stripes", "spacing": 30, "width": 4, "mask": "ellipse", "maskArea": [0, 0, 1, 0.5],
             "fill": "#ff0000"}
        ],
        "parts": {"fill": {"layers": [{"type": "ellipse", "fill": "#00ff00"}]}},
        "note": "fields nobody reads are fine"
    })");
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->colliderOffset, (engine::Vec2{136.0f, 350.0f}));
    // The "stretch" object turns stretching on, and its "bottom" number becomes the lower cap.
    EXPECT_TRUE(description->shape.stretches);
    EXPECT_EQ(description->shape.capBottom, 40.0f);
    ASSERT_EQ(description->shape.layers.size(), 2u);
    const ShapeLayer& rect = description->shape.layers[0];
    // The four inset numbers are told apart by position only: the first is left and the last is
    // top. Checking both ends catches a reader that reverses the order.
    EXPECT_EQ(rect.insetLeft, 1.0f);
    EXPECT_EQ(rect.insetTop, 4.0f);
    EXPECT_EQ(rect.fill.kind, Paint::Kind::Vertical);
    // In "#ffffff80" the last two digits are alpha: 0x80 is 128, so 128 / 255, about 0.502. The
    // "top" colour of a gradient lands in `to`.
    EXPECT_NEAR(rect.fill.to.a, 128.0f / 255.0f, 1e-6);
    EXPECT_TRUE(description->shape.layers[1].ellipseMask);
    ASSERT_TRUE(description->shape.layers[1].maskArea.has_value());
    EXPECT_EQ(description->shape.layers[1].maskArea->height, 0.5f);
    EXPECT_EQ(description->Part("fill").layers[0].type, ShapeLayer::Type::Ellipse);
    // The addresses are compared, so an unknown part must give back the main shape itself and not
    // an equal copy. Callers can ask for a part without checking first that the skin has it.
    EXPECT_EQ(&description->Part("no such part"), &description->shape);
}

TEST(SkinDescriptionTest, ReadsGlowAndPolygonLayers) {
    const auto description = ParseSkinDescription(R"({"layers": [
        {"type": "glow", "core": 0.25, "falloff": 3, "fill": "#ff8800"},
        {"type": "polygon", "points": [[0.5, 0], [1, 0.5], [0.5, 1]], "stroke": 2, "fill": "#fff"}
    ]})");
    ASSERT_TRUE(description.has_value());
    ASSERT_EQ(description->shape.layers.size(), 2u);
    const ShapeLayer& glow = description->shape.layers[0];
    EXPECT_EQ(glow.type, ShapeLayer::Type::Glow);
    // 0.25 and 3 have exact float forms, so plain equality works here, unlike the alpha of 128 /
    // 255 above.
    EXPECT_EQ(glow.core, 0.25f);
    EXPECT_EQ(glow.falloff, 3.0f);
    const ShapeLayer& polygon = description->shape.layers[1];
    EXPECT_EQ(polygon.type, ShapeLayer::Type::Polygon);
    ASSERT_EQ(polygon.points.size(), 3u);
    EXPECT_EQ(polygon.points[1], (engine::Vec2{1.0f, 0.5f}));
    EXPECT_EQ(polygon.stroke, 2.0f);
}

TEST(SkinDescriptionTest, RefusesBrokenDescriptionsAndSaysWhere) {
    // `where` is a piece of text the error must contain, so the rest of the message can be
    // reworded without touching the table.
    struct Case {
        const char* json;
        const char* where;
    };
    // Several rows sit on a boundary: spacing 0, core 1, falloff 0, and a polygon of two points
    // where three are accepted above. A size of [9, 3] is refused because the first number is
    // above the second. Indices in messages count from zero, so the malformed third point is
    // "points[2]".
    const Case cases[] = {
        {"{\"layers\": [", "JSON"},
        {"[1, 2]", "object"},
        {R"({"layers": [{"fill": "red"}]})", "layers[0].fill"},
        {R"({"layers": [{"type": "triangle"}]})", "layers[0].type"},
        {R"({"layers": [{"type": "stripes", "spacing": 0}]})", "spacing"},
        {R"({"layers": [{"inset": [1, 2]}]})", "inset"},
        {R"({"layers": [{"fill": {"bottom": "#fff"}}]})", "gradient"},
        {R"({"colliderOffset": "middle"})", "colliderOffset"},
        {R"({"parts": {"fill": 3}})", "parts.fill"},
        {R"({"layers": [{"radius": "big"}]})", "radius"},
        {R"({"particle": {"size": [9, 3]}})", "particle.size"},
        {R"({"layers": [{"type": "polygon", "points": [[0, 0], [1, 1]]}]})", "layers[0].points"},
        {R"({"layers": [{"type": "polygon"}]})", "layers[0].points"},
        {R"({"layers": [{"type": "polygon", "points": [[0, 0], [1, 1], [1]]}]})", "points[2]"},
        {R"({"layers": [{"type": "glow", "core": 1}]})", "layers[0].core"},
        {R"({"layers": [{"type": "glow", "falloff": 0}]})", "layers[0].falloff"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so text left by an earlier refusal cannot satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(ParseSkinDescription(c.json, &error).has_value()) << c.json;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(SkinDescriptionTest, ParsesColourForms) {
    // Three digits give one digit to each channel, and alpha is 1 when the text has none.
    // Comparing the optional directly makes a refused colour a failed check.
    EXPECT_EQ(ParseColor("#fff"), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(ParseColor("#ff000080")->a, 128.0f / 255.0f);
    EXPECT_EQ(ParseColor("#00ff00")->g, 1.0f);
    // In turn: nothing at all, no leading '#', too few digits, letters that are not hexadecimal,
    // and a digit count between the accepted forms.
    for (const char* bad : {"", "fff", "#ff", "#gggggg", "#12345"}) {
        EXPECT_FALSE(ParseColor(bad).has_value()) << bad;
    }
}

// The packaged skins: every file readable, the hit-area offsets gameplay reads,
// and skins that look clearly different from each other.
class PackagedSkinsTest : public ::testing::Test {
  protected:
    static constexpr int kSkins = 4;
    DiskResources resources_{KEYFALL_ASSETS_DIR};

    // Reads and parses one file of one skin. A missing file is parsed as empty text and a refused
    // one becomes a default description; both are recorded as failures under the file's name, and
    // the caller still gets an object it can inspect.
    SkinDescription Load(int skin, const std::string& file) {
        const std::string name = "InGame/Skin" + std::to_string(skin) + "/" + file;
        const auto text = resources_.LoadText(name);
        EXPECT_TRUE(text.has_value()) << name;
        std::string error;
        auto description = ParseSkinDescription(text.value_or(""), &error);
        EXPECT_TRUE(description.has_value()) << name << ": " << error;
        return description.value_or(SkinDescription{});
    }
};

TEST_F(PackagedSkinsTest, EverySkinHasItsPicturesAndTheTileHitAreas) {
    for (int skin = 0; skin < kSkins; ++skin) {
        for (const char* file : {"ingame_bg", "tile_start", "NormalNote", "LongNote"}) {
            const SkinDescription description = Load(skin, file);
            EXPECT_FALSE(description.shape.layers.empty()) << skin << "/" << file;
            EXPECT_TRUE(description.swatch.has_value()) << skin << "/" << file;
        }
        EXPECT_EQ(Load(skin, "NormalNote").colliderOffset, (engine::Vec2{136.0f, 240.0f})) << skin;
        const SkinDescription longNote = Load(skin, "LongNote");
        EXPECT_EQ(longNote.colliderOffset, (engine::Vec2{136.0f, 350.0f})) << skin;
        // Long tiles come in any height: they must stretch.
        EXPECT_TRUE(longNote.shape.stretches) << skin;
        EXPECT_TRUE(longNote.parts.contains("fill")) << skin;
        EXPECT_TRUE(longNote.parts.contains("head")) << skin;
        // The finger glow is a soft light, not a disc.
        const SkinDescription glow = Load(skin, "glow");
        // Must be an ASSERT: the next line indexes the first layer.
        ASSERT_FALSE(glow.shape.layers.empty()) << skin;
        EXPECT_EQ(glow.shape.layers[0].type, ShapeLayer::Type::Glow) << skin;
    }
}

TEST_F(PackagedSkinsTest, SkinsAreClearlyDifferent) {
    for (const char* file : {"ingame_bg", "tile_start", "NormalNote"}) {
        for (int a = 0; a < kSkins; ++a) {
            // Starting at a + 1 compares each pair once and never a skin with itself: four skins
            // give 6 pairs for a file, 18 over the three files.
            for (int b = a + 1; b < kSkins; ++b) {
                const Color first = *Load(a, file).swatch;
                const Color second = *Load(b, file).swatch;
                EXPECT_GT(Distance(first, second), 60.0f)
                    << file << " of skins " << a << " and " << b;
            }
        }
    }
}

TEST_F(PackagedSkinsTest, BoardEffectsDescribeTheirParticles) {
    for (const char* name : {"InGame/snow", "InGame/bubble"}) {
        const auto text = resources_.LoadText(name);
        ASSERT_TRUE(text.has_value()) << name;
        const auto description = ParseSkinDescription(*text);
        ASSERT_TRUE(description.has_value()) << name;
        EXPECT_TRUE(description->particle.has_value()) << name;
    }
    // The files can be dereferenced without a check here, since the loop above has already ended
    // the test if either was unreadable or refused.
    const auto snow = ParseSkinDescription(*resources_.LoadText("InGame/snow"));
    const auto bubble = ParseSkinDescription(*resources_.LoadText("InGame/bubble"));
    EXPECT_EQ(snow->particle->motion, ParticleStyle::Motion::Fall);
    EXPECT_EQ(bubble->particle->motion, ParticleStyle::Motion::Rise);
}

}  // namespace
}  // namespace vandor::backends::desktop
