#include "backends/desktop/render/Renderer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include <gtest/gtest.h>

#include "backends/common/DiskResources.h"
#include "backends/desktop/render/PngFile.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace vandor::backends::desktop {
namespace {

using engine::Color;
using engine::Node;

int Red(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int Green(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 8) & 0xFF);
}
int Blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}

// Draws stages into a memory surface through SDL's software renderer, so the
// renderer is checked pixel by pixel without a display. The target is 400x480:
// a 270x480 portrait viewport with 65-pixel bars each side.
class RendererTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 480;

    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
        renderer_ = std::make_unique<Renderer>(*sdl_, resources_, "English");
        screen_.Resize(kWidth, kHeight);
        // The board camera of a 9:16 screen: board x 0..1080 and y 0..1920 in view.
        camera_.SetOrthographicSize(960.0f);
        camera_.SetLocalPosition({540.0f, 960.0f, 0.0f});
    }
    void TearDown() override {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }

    void Draw() { renderer_->DrawFrame(Stage(), screen_.Area(), {}, 0.0f, 1.0f / 60.0f); }
    engine::Stage& Stage() { return host_.Context().Get<engine::Stage>(); }
    std::uint32_t Pixel(int x, int y) const {
        return static_cast<const std::uint32_t*>(surface_->pixels)[y * (surface_->pitch / 4) + x] &
               0xFFFFFFu;
    }
    // A window pixel for a board point (the viewport shows 1080 units in 270 pixels).
    std::uint32_t BoardPixel(float x, float y) const {
        return Pixel(65 + static_cast<int>(x / 4.0f), kHeight - 1 - static_cast<int>(y / 4.0f));
    }
    static Node& Square(Node& node, Node* parent, engine::Vec3 position, float size, Color color) {
        node.SetParent(parent);
        node.SetLocalPosition(position);
        engine::SpriteVisual look;
        look.size = {size, size};
        look.color = color;
        node.AddSprite(look);
        return node;
    }
    // A packaged picture at the parent's origin, `size` board units.
    static Node& Picture(Node& node, Node* parent, const std::string& image, engine::Vec2 size) {
        node.SetParent(parent);
        engine::SpriteVisual look;
        look.image = image;
        look.size = size;
        node.AddSprite(look);
        return node;
    }

    headless::HeadlessHost host_;
    DiskResources resources_{KEYFALL_ASSETS_DIR};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    LetterboxScreen screen_;
    engine::Camera camera_;
};

TEST_F(RendererTest, CameraLayerPutsBoardUnitsIntoTheLetterboxedViewport) {
    Node board("board");
    Node tile("tile");
    Square(tile, &board, {0.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0xff0000));
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    EXPECT_EQ(BoardPixel(200.0f, 200.0f), 0xff0000u);
    EXPECT_NE(BoardPixel(600.0f, 200.0f), 0xff0000u);
    EXPECT_NE(BoardPixel(200.0f, 600.0f), 0xff0000u);
    // Nothing spills into the bars.
    EXPECT_NE(Pixel(30, kHeight - 10), 0xff0000u);
    Stage().RemoveLayer(board);
}

TEST_F(RendererTest, MovingTheCameraScrollsTheBoard) {
    Node board("board");
    Node tile("tile");
    Square(tile, &board, {0.0f, 480.0f, 0.0f}, 400.0f, Color::Rgb(0x00ff00));
    Stage().AddLayer(board, &camera_, 0);
    camera_.SetLocalPosition({540.0f, 960.0f + 480.0f, 0.0f});
    Draw();
    // The tile at board y 480 now sits at the screen's bottom edge.
    EXPECT_EQ(Pixel(65 + 50, kHeight - 10), 0x00ff00u);
    Stage().RemoveLayer(board);
}

// Late in a long song the camera is some 65000 units up the board: the view there is drawn
// as exactly as at the start (a backdrop filling the view left a band of rows unfilled).
TEST_F(RendererTest, AFarClimbedCameraMapsTheViewAsExactlyAsAtTheStart) {
    for (const float bottom : {0.0f, 4096.0f, 64370.0f, 250000.0f}) {
        Node board("board");
        Node backdrop("backdrop");
        backdrop.SetParent(&board);
        backdrop.SetLocalPosition({0.0f, bottom, 0.0f});
        engine::SpriteVisual look;
        look.size = {1080.0f, 1920.0f};
        look.color = Color::Rgb(0xff0000);
        backdrop.AddSprite(look);
        Stage().AddLayer(board, &camera_, 0);
        camera_.SetLocalPosition({540.0f, bottom + 960.0f, 0.0f});
        Draw();
        for (const int y : {0, 1, kHeight / 2, kHeight - 2, kHeight - 1}) {
            EXPECT_EQ(Pixel(65, y), 0xff0000u) << "bottom " << bottom << ", row " << y;
            EXPECT_EQ(Pixel(65 + 269, y), 0xff0000u) << "bottom " << bottom << ", row " << y;
        }
        EXPECT_NE(Pixel(64, kHeight / 2), 0xff0000u) << "bottom " << bottom << ": the bar";
        Stage().RemoveLayer(board);
    }
}

TEST_F(RendererTest, SortOrderThenChildOrderAndInactiveNodesSkipped) {
    Node board("board");
    Node top("top");
    Node bottom("bottom");
    Node hidden("hidden");
    Node hiddenChild("hiddenChild");
    Square(top, &board, {0.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0x0000ff));
    Square(bottom, &board, {0.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0xff0000));
    top.SetSortOrder(1);  // first child, drawn last
    Square(hidden, &board, {600.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0xffffff));
    Square(hiddenChild, &hidden, {0.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0xffff00));
    hidden.SetActive(false);
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    EXPECT_EQ(BoardPixel(200.0f, 200.0f), 0x0000ffu);
    EXPECT_NE(BoardPixel(800.0f, 200.0f), 0xffffffu);
    EXPECT_NE(BoardPixel(800.0f, 200.0f), 0xffff00u);
    Stage().RemoveLayer(board);
}

TEST_F(RendererTest, GroupAlphaMultipliesDownTheTree) {
    Node board("board");
    Node backdrop("backdrop");
    Node group("group");
    Node child("child");
    Square(backdrop, &board, {0.0f, 0.0f, 0.0f}, 1080.0f, Color::Rgb(0x000000));
    group.SetParent(&board);
    group.SetAlpha(0.5f);
    Square(child, &group, {0.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0xffffff));
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    const std::uint32_t pixel = BoardPixel(200.0f, 200.0f);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 3);
    Stage().RemoveLayer(board);
}

TEST_F(RendererTest, LayersDrawInTheirOrderAndCanvasUsesReferenceUnits) {
    Node board("board");
    Node tile("tile");
    Square(tile, &board, {0.0f, 0.0f, 0.0f}, 1080.0f, Color::Rgb(0xff0000));
    engine::Widget canvas("canvas");
    engine::Image panel("panel", engine::SpriteVisual{});
    panel.SetParent(&canvas);
    panel.SetSize({540.0f, 960.0f});  // the lower-left quarter of 1080 x 1920
    panel.Sprite()->color = Color::Rgb(0x00ffff);
    Stage().AddLayer(canvas, nullptr, 5);
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    EXPECT_EQ(Pixel(65 + 60, kHeight - 60), 0x00ffffu);   // canvas over the board
    EXPECT_EQ(Pixel(65 + 200, kHeight - 60), 0xff0000u);  // right of the panel: the board
    EXPECT_EQ(Pixel(65 + 60, 220), 0xff0000u);            // above it
    Stage().RemoveLayer(canvas);
    Stage().RemoveLayer(board);
}

TEST_F(RendererTest, LabelsDrawTheirTextInsideTheirRectangle) {
    engine::Widget canvas("canvas");
    engine::Label label("score");
    label.SetParent(&canvas);
    label.SetLocalPosition({0.0f, 960.0f, 0.0f});
    label.SetSize({1080.0f, 200.0f});
    label.SetText("8888");
    label.Text()->fontSize = 150.0f;
    label.Text()->bold = true;
    label.Text()->color = Color::Rgb(0xffffff);
    Stage().AddLayer(canvas, nullptr, 0);
    Draw();
    // Text pixels in the label's band (window rows 190..240), none far below it.
    int inBand = 0;
    int below = 0;
    for (int x = 65; x < 335; ++x) {
        for (int y = 190; y < 240; ++y) {
            inBand += Pixel(x, y) == 0xffffffu;
        }
        for (int y = 300; y < 400; ++y) {
            below += Pixel(x, y) == 0xffffffu;
        }
    }
    EXPECT_GT(inBand, 100);
    EXPECT_EQ(below, 0);
    Stage().RemoveLayer(canvas);
}

// Filled panels in a canvas layer: an outer scroll view (canvas y 600..800) whose 600-unit
// content is red, an inner view inside that content reaching above the outer one (canvas y
// 700..900) whose content is green, and a blue square after both, outside every view.
TEST_F(RendererTest, ScrollViewsShowTheirContentOnlyInsideTheirRectangleNestedOnesInBoth) {
    const auto fill = [](Color color, engine::Vec2 size) {
        engine::SpriteVisual look;
        look.color = color;
        look.size = size;
        return look;
    };
    engine::Widget canvas("canvas");
    engine::ScrollView outer("outer");
    outer.SetParent(&canvas);
    outer.SetLocalPosition({0.0f, 600.0f, 0.0f});
    outer.SetSize({500.0f, 200.0f});
    outer.SetContentSize({500.0f, 600.0f});  // at rest: canvas y 200..800
    engine::Image red("red", fill(Color::Rgb(0xff0000), {500.0f, 600.0f}));
    red.SetParent(&outer.Content());
    engine::ScrollView inner("inner");
    inner.SetParent(&outer.Content());
    inner.SetLocalPosition({300.0f, 500.0f, 0.0f});  // canvas 300..500 x 700..900
    inner.SetSize({200.0f, 200.0f});
    inner.SetContentSize({200.0f, 800.0f});
    engine::Image green("green", fill(Color::Rgb(0x00ff00), {200.0f, 800.0f}));
    green.SetParent(&inner.Content());
    engine::Image blue("blue", fill(Color::Rgb(0x0000ff), {200.0f, 200.0f}));
    blue.SetParent(&canvas);
    blue.SetLocalPosition({700.0f, 1000.0f, 0.0f});
    Stage().AddLayer(canvas, nullptr, 0);

    struct Case {
        const char* name;
        float x;
        float y;
        std::uint32_t colour;
        bool shown;
    };
    const Case cases[] = {
        {"outer content inside the outer view", 100.0f, 700.0f, 0xff0000u, true},
        {"outer content below the outer view", 100.0f, 400.0f, 0xff0000u, false},
        {"inner content inside both views", 400.0f, 750.0f, 0x00ff00u, true},
        {"inner content inside the inner view, above the outer", 400.0f, 850.0f, 0x00ff00u, false},
        {"inner content below the inner view", 400.0f, 650.0f, 0x00ff00u, false},
        {"a widget after the views is clipped by neither", 800.0f, 1100.0f, 0x0000ffu, true},
    };
    Draw();
    for (const Case& c : cases) {
        EXPECT_EQ(BoardPixel(c.x, c.y) == c.colour, c.shown) << c.name;
    }
    // Scrolled to its end the outer content's bottom shows in the view, its top is gone.
    outer.SetOffset({0.0f, 400.0f});
    Draw();
    EXPECT_EQ(BoardPixel(100.0f, 700.0f), 0xff0000u);
    EXPECT_NE(BoardPixel(100.0f, 900.0f), 0xff0000u);
    EXPECT_NE(BoardPixel(400.0f, 750.0f), 0x00ff00u) << "the inner view went up with it";
    Stage().RemoveLayer(canvas);
}

// A rounded panel that a scroll view cuts to a sliver of its straight sides still shows that
// sliver, edges and middle alike (stretched copies the clip cut short were dropped).
TEST_F(RendererTest, APanelCutShortByAScrollViewStillShowsWhatIsInside) {
    engine::Widget canvas("canvas");
    engine::ScrollView view("view");
    view.SetParent(&canvas);
    view.SetLocalPosition({0.0f, 600.0f, 0.0f});
    view.SetSize({800.0f, 200.0f});
    view.SetContentSize({800.0f, 200.0f});
    engine::SpriteVisual look;
    look.color = Color::Rgb(0xff0000);
    look.size = {400.0f, 400.0f};
    look.cornerRadius = 40.0f;
    engine::Image panel("panel", look);
    panel.SetParent(&view.Content());
    // Canvas y 260..660: only its top 60 units lie inside the view.
    panel.SetLocalPosition({100.0f, -340.0f, 0.0f});
    Stage().AddLayer(canvas, nullptr, 0);
    Draw();
    EXPECT_EQ(BoardPixel(116.0f, 606.0f), 0xff0000u) << "its left side";
    EXPECT_EQ(BoardPixel(300.0f, 606.0f), 0xff0000u) << "its middle";
    EXPECT_EQ(BoardPixel(484.0f, 606.0f), 0xff0000u) << "its right side";
    EXPECT_NE(BoardPixel(300.0f, 590.0f), 0xff0000u) << "nothing below the view";
    Stage().RemoveLayer(canvas);
}

// A line too long for its label breaks onto lines inside the label's width.
TEST_F(RendererTest, TextWiderThanItsLabelWrapsInsideTheLabel) {
    engine::Widget canvas("canvas");
    engine::Label label("error");
    label.SetParent(&canvas);
    label.SetLocalPosition({340.0f, 800.0f, 0.0f});  // window x 150..250
    label.SetSize({400.0f, 200.0f});
    label.SetText("Header chunk length 543646066 runs past the end of the file");
    label.Text()->fontSize = 40.0f;
    label.Text()->color = Color::Rgb(0xffffff);
    Stage().AddLayer(canvas, nullptr, 0);
    Draw();
    int outside = 0;
    int top = kHeight;
    int bottom = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 65; x < 335; ++x) {
            if ((Pixel(x, y) & 0xff) < 128) {
                continue;
            }
            outside += x < 149 || x > 251;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(outside, 0) << "no text beyond the label's sides";
    EXPECT_GT(bottom - top, 30) << "several lines of 10-pixel text";
    Stage().RemoveLayer(canvas);
}

// A name that must stay on its one line is drawn smaller instead of wrapping.
TEST_F(RendererTest, TextThatShrinksToFitStaysOnOneLineInsideTheLabel) {
    engine::Widget canvas("canvas");
    engine::Label label("title");
    label.SetParent(&canvas);
    label.SetLocalPosition({340.0f, 800.0f, 0.0f});  // window x 150..250, rows 230..280
    label.SetSize({400.0f, 200.0f});
    label.SetText("Header chunk length 543646066 runs past the end of the file");
    label.Text()->fontSize = 40.0f;
    label.Text()->color = Color::Rgb(0xffffff);
    label.Text()->shrinkToFit = true;
    Stage().AddLayer(canvas, nullptr, 0);
    Draw();
    int lit = 0;
    int outside = 0;
    int top = kHeight;
    int bottom = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 65; x < 335; ++x) {
            if ((Pixel(x, y) & 0xff) < 128) {
                continue;
            }
            ++lit;
            outside += x < 149 || x > 251;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(outside, 0) << "no text beyond the label's sides";
    EXPECT_LT(bottom - top, 10) << "one line, smaller than the 10-pixel font";
    Stage().RemoveLayer(canvas);
}

TEST_F(RendererTest, SkinPicturesDrawFromTheirDescriptionAndMissingOnesFallBack) {
    Node board("board");
    Node tile("tile");
    Picture(tile, &board, "InGame/Skin2/NormalNote", {272.0f, 480.0f});
    Node missing("missing");
    Square(missing, &board, {600.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0x123456));
    missing.Sprite()->image = "InGame/NoSuchPicture";
    Stage().AddLayer(board, &camera_, 0);
    engine::LogCapture log;
    Draw();
    Draw();
    const auto swatch = renderer_->Skins().Description("InGame/Skin2/NormalNote")->swatch;
    ASSERT_TRUE(swatch.has_value());
    const std::uint32_t centre = BoardPixel(136.0f, 240.0f);
    const auto near = [](std::uint32_t pixel, Color color) {
        const auto channel = [](std::uint32_t p, int shift) {
            return static_cast<int>((p >> shift) & 0xFF);
        };
        return std::abs(channel(pixel, 16) - static_cast<int>(color.r * 255)) < 40 &&
               std::abs(channel(pixel, 8) - static_cast<int>(color.g * 255)) < 40 &&
               std::abs(channel(pixel, 0) - static_cast<int>(color.b * 255)) < 40;
    };
    EXPECT_TRUE(near(centre, *swatch)) << std::hex << centre;
    EXPECT_EQ(BoardPixel(800.0f, 200.0f), 0x123456u);
    EXPECT_EQ(log.Count("InGame/NoSuchPicture"), 1u);  // logged once, not every frame
    Stage().RemoveLayer(board);
}

// A promotion's downloaded picture: drawn from its bytes, replaced when new bytes come
// under the same name, and bytes that are no PNG fall back to the plain colour, logged once.
TEST_F(RendererTest, ReceivedPicturesDrawFromTheirBytesAndBadBytesFallBack) {
    const auto png = [](std::uint32_t argb) {
        PixelImage image{4, 4, std::vector<std::uint32_t>(16, argb)};
        return std::make_shared<const std::vector<std::uint8_t>>(*EncodePng(image));
    };
    Node board("board");
    Node received("received");
    Square(received, &board, {0.0f, 0.0f, 0.0f}, 400.0f, Color{});
    received.Sprite()->image = "https://promo.test/a.png";
    received.Sprite()->received = png(0xFF10C020u);
    Node bad("bad");
    Square(bad, &board, {600.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0x123456));
    bad.Sprite()->image = "https://promo.test/b.png";
    const std::string text = "<html>not found</html>";
    bad.Sprite()->received =
        std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
    Stage().AddLayer(board, &camera_, 0);
    engine::LogCapture log;
    Draw();
    Draw();
    EXPECT_EQ(BoardPixel(200.0f, 200.0f), 0x10C020u);
    EXPECT_EQ(BoardPixel(800.0f, 200.0f), 0x123456u);
    EXPECT_EQ(log.Count("https://promo.test/b.png"), 1u);

    received.Sprite()->received = png(0xFF2040E0u);
    Draw();
    EXPECT_EQ(BoardPixel(200.0f, 200.0f), 0x2040E0u) << "the new picture, not the cached one";
    Stage().RemoveLayer(board);
}

TEST_F(RendererTest, TheSpriteColourTintsItsPicture) {
    // The near-white board of skin 0, drawn as it is and through a red tint.
    struct Case {
        Color tint;
        bool (*looks)(std::uint32_t pixel);
    };
    const Case cases[] = {
        {Color{}, [](std::uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200; }},
        {Color::Rgb(0xff0000), [](std::uint32_t p) { return Red(p) > 200 && Green(p) < 20; }},
        {Color::Rgb(0xffffff, 0.5f), [](std::uint32_t p) { return Red(p) > 100 && Red(p) < 150; }},
    };
    for (const Case& c : cases) {
        Node board("board");
        Node backdrop("backdrop");
        Square(backdrop, &board, {}, 1080.0f, Color::Rgb(0x000000));
        Node picture("picture");
        Picture(picture, &board, "InGame/Skin0/ingame_bg", {1080.0f, 1920.0f}).Sprite()->color =
            c.tint;
        Stage().AddLayer(board, &camera_, 0);
        Draw();
        const std::uint32_t pixel = BoardPixel(200.0f, 1000.0f);
        EXPECT_TRUE(c.looks(pixel)) << std::hex << pixel;
        Stage().RemoveLayer(board);
    }
}

TEST_F(RendererTest, TheFingerGlowIsASoftLightInTheSkinsColour) {
    // Skin 1's pink glow over black: bright in the middle, pink further out,
    // fading into the board with no edge.
    Node board("board");
    Node backdrop("backdrop");
    Square(backdrop, &board, {}, 1080.0f, Color::Rgb(0x000000));
    Node glow("glow");
    Picture(glow, &board, "InGame/Skin1/glow", {400.0f, 400.0f}).Sprite()->pivot = {0.5f, 0.5f};
    glow.SetLocalPosition({540.0f, 700.0f, 0.0f});
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    const auto brightness = [](std::uint32_t p) { return Red(p) + Green(p) + Blue(p); };
    const std::uint32_t ring = BoardPixel(540.0f + 100.0f, 700.0f);
    EXPECT_GT(Red(ring), Green(ring) + 60) << std::hex << ring;
    EXPECT_GT(Blue(ring), Green(ring) + 40) << std::hex << ring;
    int previous = brightness(BoardPixel(540.0f, 700.0f));
    EXPECT_GT(previous, 500) << "the middle is near white";
    for (float x = 560.0f; x <= 740.0f; x += 20.0f) {
        const int here = brightness(BoardPixel(x, 700.0f));
        EXPECT_LE(here, previous + 6) << x;
        previous = here;
    }
    EXPECT_LT(brightness(BoardPixel(735.0f, 700.0f)), 30) << "faded out at the rim";
    EXPECT_EQ(BoardPixel(540.0f + 190.0f, 700.0f + 190.0f), 0u) << "round, not square";
    Stage().RemoveLayer(board);
}

TEST_F(RendererTest, TheDiamondIsAGemNotASquare) {
    engine::Widget canvas("canvas");
    engine::Image gem("gem", engine::SpriteVisual{});
    gem.SetParent(&canvas);
    gem.SetSize({640.0f, 640.0f});
    gem.Sprite()->image = "InGame/diamond";
    Stage().AddLayer(canvas, nullptr, 0);
    Draw();
    // The 640-unit square is 160 pixels from (65, 479) up and to the right.
    const auto at = [&](float u, float v) {
        return Pixel(65 + static_cast<int>(u * 160.0f), kHeight - 1 - static_cast<int>(v * 160.0f));
    };
    const std::uint32_t body = at(0.5f, 0.4f);
    EXPECT_GT(Blue(body), Red(body) + 60) << std::hex << body;
    const std::uint32_t letterbox = Pixel(10, kHeight - 10);
    for (const auto& [u, v] : {std::pair{0.04f, 0.04f}, std::pair{0.96f, 0.04f},
                               std::pair{0.04f, 0.96f}, std::pair{0.96f, 0.96f}}) {
        EXPECT_EQ(at(u, v), letterbox) << u << "," << v << ": the square's corners stay clear";
    }
    Stage().RemoveLayer(canvas);
}

TEST_F(RendererTest, AStretchedPictureAtAFractionalPlaceHasNoSeams) {
    // A held tile's fill whose top edge falls between pixel rows: what is
    // beneath must not show through where its caps meet the stretched band.
    Node board("board");
    Node backdrop("backdrop");
    Square(backdrop, &board, {}, 1080.0f, Color::Rgb(0xff0000));
    Node fill("fill");
    Picture(fill, &board, "InGame/Skin0/LongNote#fill", {272.0f, 1002.0f});
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    for (float y = 40.0f; y < 960.0f; y += 4.0f) {
        EXPECT_NE(BoardPixel(136.0f, y), 0xff0000u) << y;
    }
    Stage().RemoveLayer(board);
}

TEST_F(RendererTest, StretchedLongTilesKeepTheirCapsAtAnyHeight) {
    Node board("board");
    Node shortTile("short");
    Node longTile("long");
    Picture(shortTile, &board, "InGame/Skin0/LongNote", {272.0f, 700.0f});
    Picture(longTile, &board, "InGame/Skin0/LongNote", {272.0f, 1800.0f});
    longTile.SetLocalPosition({542.0f, 0.0f, 0.0f});
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    // The bottom cap (the start dot) and the top cap look the same on both: only
    // the band between them stretches.
    for (float y : {52.0f, 60.0f, 70.0f}) {
        EXPECT_EQ(BoardPixel(136.0f, y), BoardPixel(542.0f + 136.0f, y)) << y;
    }
    EXPECT_EQ(BoardPixel(176.0f, 700.0f - 20.0f), BoardPixel(542.0f + 176.0f, 1800.0f - 20.0f));
    EXPECT_NE(BoardPixel(136.0f, 60.0f), BoardPixel(542.0f + 136.0f, 1000.0f));
    Stage().RemoveLayer(board);
}

// A tile drawn pixel for pixel copies its opaque inside and blends only its edges: the
// result is the tile's picture blended whole over what lies below it.
TEST_F(RendererTest, ATileWithAnOpaqueInsideLooksAsIfBlendedWhole) {
    constexpr std::uint32_t kBelow = 0x3366ccu;
    Node board("board");
    Node below("below");
    Square(below, &board, {0.0f, 0.0f, 0.0f}, 1000.0f, Color::Rgb(kBelow));
    Node tile("tile");
    const engine::SpriteVisual& look =
        *Picture(tile, &board, "InGame/Skin0/NormalNote", {272.0f, 480.0f}).Sprite();
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    // 68x120 window pixels from the viewport's bottom-left corner.
    const auto picture = renderer_->Skins().Get(look.image, 68, 120, look.size);
    ASSERT_TRUE(picture && !picture->opaque);
    ASSERT_GT(picture->opaqueCore.Area(), 68 * 120 / 2) << "the tile's inside is opaque";
    const SkinDescription* description = renderer_->Skins().Description(look.image);
    ASSERT_NE(description, nullptr);
    const PixelImage image = RasterizeShape(description->Part({}), 68, 120, {0.25f, 0.25f});
    int worst = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t source = image.At(x, y);
            const int alpha = static_cast<int>(source >> 24);
            const auto blended = [&](int shift) {
                const int over = static_cast<int>((source >> shift) & 0xFF);
                const int under = static_cast<int>((kBelow >> shift) & 0xFF);
                return (over * alpha + under * (255 - alpha)) / 255;
            };
            const std::uint32_t drawn = Pixel(65 + x, kHeight - 120 + y);
            worst =
                std::max({worst, std::abs(Red(drawn) - blended(16)),
                          std::abs(Green(drawn) - blended(8)), std::abs(Blue(drawn) - blended(0))});
        }
    }
    EXPECT_LE(worst, 2) << "largest channel difference";
    Stage().RemoveLayer(board);
}

// The window is cleared to the letterbox colour every frame: one that draws nothing, and
// one whose opaque backdrop covers the viewport but not the bars beside it.
TEST_F(RendererTest, TheBarsAreClearedEveryFrameWhateverCoversTheViewport) {
    constexpr std::uint32_t kLetterbox = 0x050509u;
    Node board("board");
    Node backdrop("backdrop");
    const engine::SpriteVisual& look =
        *Picture(backdrop, &board, "InGame/Skin0/ingame_bg", {1080.0f, 1920.0f}).Sprite();
    const auto picture = renderer_->Skins().Get(look.image, 270, 480, look.size);
    ASSERT_TRUE(picture && picture->opaque) << "the board's backdrop hides all below it";
    for (const bool withBackdrop : {false, true}) {
        if (withBackdrop) {
            Stage().AddLayer(board, &camera_, 0);
        }
        SDL_FillRect(surface_, nullptr, 0xFFFF0000u);  // what the last frame left
        Draw();
        for (const int x : {0, 64, 65 + 270, kWidth - 1}) {
            EXPECT_EQ(Pixel(x, kHeight / 2), kLetterbox)
                << "backdrop " << withBackdrop << ", x " << x;
        }
        EXPECT_EQ(Pixel(65 + 135, kHeight / 2) != kLetterbox, withBackdrop);
        EXPECT_NE(Pixel(65 + 135, kHeight / 2), 0xff0000u) << "backdrop " << withBackdrop;
    }
    Stage().RemoveLayer(board);
}

}  // namespace
}  // namespace vandor::backends::desktop
