/*
 * Builds the two node trees of the game screen and puts them on the stage. The board tree is
 * measured from the screen's shape through BoardScale and seen through its own camera; the HUD
 * tree is laid out in fixed canvas units, so the screen size does not enter it. The nodes are
 * owned by the returned layout, while parents are linked by plain pointers. BuildGameScreenLayout
 * comes first, then AddToStage, and RemoveFromStage before the layout is destroyed.
 */
#include "gameplay/board/GameScreenLayout.h"

#include "engine/scene/Stage.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::keyfall {

namespace {

constexpr int kBoardLayerOrder = 0;
constexpr int kHudLayerOrder = 10;

std::unique_ptr<engine::Node> Child(engine::Node& parent, std::string name,
                                    engine::Vec3 position = {}) {
    auto node = std::make_unique<engine::Node>(std::move(name));
    node->SetParent(&parent);
    node->SetLocalPosition(position);
    return node;
}

// On a 1080 x 2400 screen the scale is 1.25, so half the view is 540 * 1.25 = 675 world units wide
// and 675 * 2400 / 1080 = 1500 high. That shows 3000 / 1.25 = 2400 board units of rows, against
// 1920 on a 1080 x 1920 screen. Both sizes must be above zero, which BuildGameScreenLayout sees
// to.
void BuildBoard(engine::GameContext& context, BoardLayout& board, float screenWidth,
                float screenHeight) {
    const float scale = BoardScale(screenWidth, screenHeight);
    board.scale = scale;
    // The view is as wide as the board; taller screens see more rows.
    const float halfWidth = 0.5f * static_cast<float>(tile_layout::kBoardWidth) * scale;
    const float orthographicSize = halfWidth * screenHeight / screenWidth;

    board.root = std::make_unique<engine::Node>("Board");
    // Half a view right and up, so that a camera at local zero has world (0, 0) in its lower left
    // corner. A new run can then return to the start by setting the camera's local position to
    // zero.
    board.cameraMount = Child(*board.root, "CameraMount", {halfWidth, orthographicSize, 0.0f});
    board.cameraMount->SetSortOrder(-10);
    board.camera = std::make_unique<engine::Camera>("NoteCamera");
    board.camera->SetParent(board.cameraMount.get());
    board.camera->SetOrthographicSize(orthographicSize);

    // Hung on the camera, so the backdrop and the hit area on it stay in view while the board
    // scrolls.
    board.background = Child(*board.camera, "Background", {-halfWidth, -orthographicSize, 0.0f});
    board.background->SetSortOrder(-10);
    engine::SpriteVisual backdrop;
    backdrop.size = {2.0f * halfWidth, 2.0f * orthographicSize};
    backdrop.color = BoardLayout::kBackdropFill;
    board.background->AddSprite(backdrop);

    board.bottomRightLocation =
        Child(*board.camera, "BottomRight", {halfWidth, -orthographicSize, 0.0f});

    board.particleSnow = std::make_unique<engine::ParticleEmitter>(
        "particleSnow", "InGame/snow", engine::Vec2{2.0f * halfWidth, 2.0f * orthographicSize});
    board.particleSnow->SetParent(board.camera.get());
    board.particleSnow->SetLocalPosition({-halfWidth, -orthographicSize, 0.0f});
    board.particleSnow->SetMaxParticles(40);
    board.particleSnow->SetActive(false);
    board.particleBubble = std::make_unique<engine::ParticleEmitter>(
        "particleBubble", "InGame/bubble", engine::Vec2{2.0f * halfWidth, 2.0f * orthographicSize});
    board.particleBubble->SetParent(board.camera.get());
    board.particleBubble->SetLocalPosition({-halfWidth, -orthographicSize, 0.0f});
    board.particleBubble->SetMaxParticles(5);
    board.particleBubble->SetActive(false);

    board.lineRoot = Child(*board.root, "LineRoot");
    // The scale sits on this node, so tiles below it keep to board units; poolRoot and effectsRoot
    // stay outside it.
    board.lineRoot->SetLocalScale({scale, scale, 1.0f});
    board.tileMarkArray[0] = Child(*board.lineRoot, "TileMark0", {0.0f, 480.0f, 0.0f});
    board.tileMarkArray[1] = Child(*board.lineRoot, "TileMark1", {0.0f, 0.0f, 0.0f});
    board.poolRoot = Child(*board.root, "PoolRoot");
    board.poolRoot->SetActive(false);
    board.effectsRoot = Child(*board.root, "TouchEffects");
    board.effectsRoot->SetSortOrder(10);

    board.backgroundHit = std::make_unique<engine::HitArea>(
        context.Get<engine::HitTester>(), *board.background, BoardLayout::kBackgroundHitLayer);
    board.backgroundHit->SetSize(backdrop.size);
    // The node lies at the view's lower left corner; half the view's size shifts the area to its
    // middle.
    board.backgroundHit->SetOffset({halfWidth, orthographicSize});
}

engine::SpriteVisual Look(engine::Color color, engine::Vec2 size, float cornerRadius = 0.0f) {
    engine::SpriteVisual look;
    look.color = color;
    look.size = size;
    look.cornerRadius = cornerRadius;
    return look;
}

// The diamond counter and the diamonds flying to it share the gem picture.
engine::SpriteVisual DiamondLook() {
    engine::SpriteVisual look = Look(engine::Color{}, {64.0f, 64.0f}, 12.0f);
    look.image = "InGame/diamond";
    return look;
}

engine::TextVisual TextLook(std::string text, float fontSize, engine::Color color = {},
                            bool bold = false) {
    engine::TextVisual visual;
    visual.text = std::move(text);
    visual.fontSize = fontSize;
    visual.color = color;
    visual.bold = bold;
    return visual;
}

std::unique_ptr<engine::Widget> Panel(engine::Node& parent, std::string name, engine::Vec2 position,
                                      engine::Vec2 size) {
    auto widget = std::make_unique<engine::Widget>(std::move(name));
    widget->SetParent(&parent);
    widget->SetLocalPosition({position.x, position.y, 0.0f});
    widget->SetSize(size);
    return widget;
}

void BuildHud(engine::GameContext& context, GameHudLayout& hud) {
    const float width = engine::Stage::kCanvasWidth;
    const float height = engine::Stage::kCanvasHeight;
    hud.root = std::make_unique<engine::Widget>("GameHud");
    hud.root->SetSize({width, height});

    hud.tilesContainer = Panel(*hud.root, "tilesContainer", {0.0f, 0.0f}, {width, height});
    hud.infoTile = std::make_unique<InfoTile>();
    hud.infoTile->SetParent(hud.tilesContainer.get());
    hud.infoTile->SetLocalPosition({140.0f, 760.0f, 0.0f});

    // The track spans the canvas, while the fill starts at width 0.
    hud.progressBar = std::make_unique<engine::Slider>(
        "progressBar", Look(engine::Color::Rgb(0x000000, 0.4f), {width, 16.0f}),
        Look(engine::Color::Rgb(0xff5a5f), {0.0f, 16.0f}));
    hud.progressBar->SetParent(hud.root.get());
    hud.progressBar->SetLocalPosition({0.0f, height - 16.0f, 0.0f});
    hud.progressBar->SetSize({width, 16.0f});

    hud.recordviewStars = std::make_unique<RecordView>(
        context, "recordviewStars", 5, engine::Vec2{72.0f, 72.0f}, engine::Vec2{24.0f, 0.0f});
    hud.recordviewStars->SetParent(hud.root.get());
    // Centred from the size the view reports, so that size can change without a new offset here.
    hud.recordviewStars->SetLocalPosition(
        {(width - hud.recordviewStars->Size().x) * 0.5f, height - 110.0f, 0.0f});

    hud.lbScoreDisplay = std::make_unique<engine::Label>(
        "lbScoreDisplay", TextLook("0", 140.0f, engine::Color::Rgb(0xff5a5f), true));
    hud.lbScoreDisplay->SetParent(hud.root.get());
    hud.lbScoreDisplay->SetSize({width, 160.0f});
    // The label's top lies 290 - 160 = 130 below the canvas top, which leaves 20 units to the
    // stars placed at 110 below it.
    hud.lbScoreDisplay->SetLocalPosition({0.0f, height - 290.0f, 0.0f});

    hud.btnStopAutoPlay = std::make_unique<engine::Button>(
        context.Get<engine::UiSystem>(), "btnStopAutoPlay",
        Look(engine::Color::Rgb(0x000000, 0.55f), {180.0f, 110.0f}, 24.0f));
    hud.btnStopAutoPlay->SetParent(hud.root.get());
    // Placed 220 from the right edge with a width of 180, the button keeps a margin of 40.
    hud.btnStopAutoPlay->SetLocalPosition({width - 220.0f, 60.0f, 0.0f});
    hud.btnStopAutoPlay->SetActive(false);
    hud.stopAutoPlayText =
        std::make_unique<engine::Label>("text", TextLook("STOP", 48.0f, {}, true));
    hud.stopAutoPlayText->SetParent(hud.btnStopAutoPlay.get());
    hud.stopAutoPlayText->SetSize({180.0f, 110.0f});

    hud.diamondTarget = std::make_unique<engine::Image>("diamondTarget", DiamondLook());
    hud.diamondTarget->SetParent(hud.root.get());
    hud.diamondTarget->SetLocalPosition({40.0f, height - 110.0f, 0.0f});
    hud.diamondRoot =
        Panel(*hud.root, "diamondEffect", {width * 0.5f, height * 0.5f}, {0.0f, 0.0f});
    for (int i = 0; i < 4; ++i) {
        auto image = std::make_unique<engine::Image>("diamond" + std::to_string(i), DiamondLook());
        image->SetParent(hud.diamondRoot.get());
        image->SetLocalPosition({1.0f, 1.0f, 1.0f});
        image->SetActive(false);
        hud.diamondImages.push_back(std::move(image));
    }
}

}  // namespace

float BoardScale(float screenWidth, float screenHeight) {
    if (screenWidth <= 0.0f || screenHeight <= 0.0f) {
        return 1.0f;
    }
    return 0.5625f / (screenWidth / screenHeight);
}

GameScreenLayout BuildGameScreenLayout(engine::GameContext& context, float screenWidth,
                                       float screenHeight) {
    // One bad side replaces both, so the pair keeps the canvas's shape; BuildBoard divides by the
    // width.
    if (screenWidth <= 0.0f || screenHeight <= 0.0f) {
        screenWidth = engine::Stage::kCanvasWidth;
        screenHeight = engine::Stage::kCanvasHeight;
    }
    GameScreenLayout layout;
    BuildBoard(context, layout.board, screenWidth, screenHeight);
    BuildHud(context, layout.hud);
    // Handing the layout out leaves each node at its heap address, so parent pointers and the hit
    // area's link to the background stay valid.
    return layout;
}

void AddToStage(engine::Stage& stage, const GameScreenLayout& layout) {
    // The board is seen through its camera at order 0; the HUD has no camera and takes the higher
    // order 10.
    stage.AddLayer(*layout.board.root, layout.board.camera.get(), kBoardLayerOrder);
    stage.AddLayer(*layout.hud.root, nullptr, kHudLayerOrder);
}

void RemoveFromStage(engine::Stage& stage, const GameScreenLayout& layout) {
    stage.RemoveLayer(*layout.board.root);
    stage.RemoveLayer(*layout.hud.root);
}

}  // namespace vandor::keyfall
