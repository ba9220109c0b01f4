/*
 * Builds small node trees, has the desktop Renderer draw one frame of them and reads single pixels
 * back. A test makes its nodes as locals, adds the root to the headless host's Stage as a layer,
 * calls Draw and looks at window pixels directly or through BoardPixel. Layers with a camera are
 * placed in board units, and layers with a null camera in canvas units. The layer is removed at
 * the end, because the stage belongs to the fixture and outlives the nodes.
 */
#include "backends/desktop/Renderer.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "backends/common/DiskResources.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Widget.h"

namespace vandor::backends::desktop {
namespace {

using engine::Color;
using engine::Node;

// Draws stages into a memory surface through SDL's software renderer, so the
// renderer is checked pixel by pixel without a display. The target is 400x480:
// a 270x480 portrait viewport with 65-pixel bars each side.
class RendererTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 480;

    // Each step needs the one before: the SDL renderer draws into the surface, and the Renderer
    // under test is built on the SDL renderer.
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
    // Taken down in the reverse order, since renderer_ was given a reference to *sdl_ and sdl_
    // draws into surface_.
    void TearDown() override {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }

    void Draw() { renderer_->DrawFrame(Stage(), screen_.Area(), {}, 0.0f, 1.0f / 60.0f); }
    engine::Stage& Stage() { return host_.Context().Get<engine::Stage>(); }
    // The pitch is in bytes and may include padding, so a row is pitch / 4 pixels long, which need
    // not be kWidth. The mask drops the alpha byte, and row 0 is the top of the window.
    std::uint32_t Pixel(int x, int y) const {
        return static_cast<const std::uint32_t*>(surface_->pixels)[y * (surface_->pitch / 4) + x] &
               0xFFFFFFu;
    }
    // A window pixel for a board point (the viewport shows 1080 units in 270 pixels).
    std::uint32_t BoardPixel(float x, float y) const {
        // Board y grows upwards and window rows grow downwards, hence the flip. Board point (200,
        // 200) becomes column 65 + 50 = 115 and row 480 - 1 - 50 = 429.
        return Pixel(65 + static_cast<int>(x / 4.0f), kHeight - 1 - static_cast<int>(y / 4.0f));
    }
    // The position is the square's lower-left corner: size 400 at the origin covers 0..400 both
    // ways. The caller owns the node and has to keep the parent alive while it is in use.
    static Node& Square(Node& node, Node* parent, engine::Vec3 position, float size, Color color) {
        node.SetParent(parent);
        node.SetLocalPosition(position);
        engine::SpriteVisual look;
        look.size = {size, size};
        look.color = color;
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
    // This child is active itself and covers the same place as its parent, so it stays away only
    // if the renderer skips the whole subtree of an inactive node.
    Square(hiddenChild, &hidden, {0.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0xffff00));
    hidden.SetActive(false);
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    // Both squares cover this point. By child order alone the red one, added later, would win.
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
    // A black backdrop makes the blended result known whatever the frame is cleared to.
    Square(backdrop, &board, {0.0f, 0.0f, 0.0f}, 1080.0f, Color::Rgb(0x000000));
    group.SetParent(&board);
    // The group has no sprite of its own, so its alpha can only show through the child.
    group.SetAlpha(0.5f);
    Square(child, &group, {0.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0xffffff));
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    const std::uint32_t pixel = BoardPixel(200.0f, 200.0f);
    // White at half alpha over black gives 255 * 0.5, about 128 in each channel. The margin of 3
    // allows for rounding on the way.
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
    // The canvas is added first but with the higher order, so drawing in the order of adding would
    // put the board on top of it.
    Stage().AddLayer(canvas, nullptr, 5);
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    // This pixel is at canvas x 240 and y about 236, inside the 540 x 960 panel. The next one is
    // at x 800, and row 220 of the last is at y 1036, just above the panel's top edge.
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
    // The label covers canvas y 960..1160, which is 240 to 290 pixels above the bottom, so window
    // rows 190..240.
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
            // The comparison adds 0 or 1. Only fully white pixels count, so blended glyph edges
            // are left out of the sum.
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

TEST_F(RendererTest, SkinPicturesDrawFromTheirDescriptionAndMissingOnesFallBack) {
    Node board("board");
    Node tile("tile");
    tile.SetParent(&board);
    engine::SpriteVisual look;
    look.image = "InGame/Skin2/NormalNote";
    look.size = {272.0f, 480.0f};
    tile.AddSprite(look);
    Node missing("missing");
    Square(missing, &board, {600.0f, 0.0f, 0.0f}, 400.0f, Color::Rgb(0x123456));
    missing.Sprite()->image = "InGame/NoSuchPicture";
    Stage().AddLayer(board, &camera_, 0);
    // The capture has to exist before the first draw to see its message, and the second draw shows
    // that the message is not repeated.
    engine::LogCapture log;
    Draw();
    Draw();
    const auto swatch = renderer_->Skins().Description("InGame/Skin2/NormalNote")->swatch;
    ASSERT_TRUE(swatch.has_value());
    // The picture covers 272 x 480 units from the origin, so this is its middle.
    const std::uint32_t centre = BoardPixel(136.0f, 240.0f);
    // Color holds channels from 0 to 1 and the pixel holds bytes, red in the highest of the three.
    // A channel may differ by up to 39 of 255, because the swatch only has to be close to what is
    // drawn.
    const auto near = [](std::uint32_t pixel, Color color) {
        const auto channel = [](std::uint32_t p, int shift) {
            return static_cast<int>((p >> shift) & 0xFF);
        };
        return std::abs(channel(pixel, 16) - static_cast<int>(color.r * 255)) < 40 &&
               std::abs(channel(pixel, 8) - static_cast<int>(color.g * 255)) < 40 &&
               std::abs(channel(pixel, 0) - static_cast<int>(color.b * 255)) < 40;
    };
    EXPECT_TRUE(near(centre, *swatch)) << std::hex << centre;
    // Without a picture the node is drawn as a plain square in its sprite's colour.
    EXPECT_EQ(BoardPixel(800.0f, 200.0f), 0x123456u);
    EXPECT_EQ(log.Count("InGame/NoSuchPicture"), 1u);  // logged once, not every frame
    Stage().RemoveLayer(board);
}

TEST_F(RendererTest, StretchedLongTilesKeepTheirCapsAtAnyHeight) {
    Node board("board");
    Node shortTile("short");
    Node longTile("long");
    // Both tiles share picture and width and differ only in height, 700 against 1800 units.
    for (Node* node : {&shortTile, &longTile}) {
        node->SetParent(&board);
        engine::SpriteVisual look;
        look.image = "InGame/Skin0/LongNote";
        look.size = {272.0f, node == &shortTile ? 700.0f : 1800.0f};
        node->AddSprite(look);
    }
    longTile.SetLocalPosition({542.0f, 0.0f, 0.0f});
    Stage().AddLayer(board, &camera_, 0);
    Draw();
    // The bottom cap (the start dot) and the top cap look the same on both: only
    // the band between them stretches.
    for (float y : {52.0f, 60.0f, 70.0f}) {
        // These heights are 13, 15 and 17 pixels above the lower edge. If the whole picture were
        // scaled, the taller tile would show another part of it there.
        EXPECT_EQ(BoardPixel(136.0f, y), BoardPixel(542.0f + 136.0f, y)) << y;
    }
    // The top caps are compared at the same distance, 20 units, below each tile's own upper edge.
    EXPECT_EQ(BoardPixel(176.0f, 700.0f - 20.0f), BoardPixel(542.0f + 176.0f, 1800.0f - 20.0f));
    // The dot differs from the stretched band, so the matches above do not come from a tile of one
    // flat colour.
    EXPECT_NE(BoardPixel(136.0f, 60.0f), BoardPixel(542.0f + 136.0f, 1000.0f));
    Stage().RemoveLayer(board);
}

}  // namespace
}  // namespace vandor::backends::desktop
