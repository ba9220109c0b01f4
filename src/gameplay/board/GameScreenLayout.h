#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/scene/Camera.h"
#include "engine/scene/HitTester.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widget.h"
#include "gameplay/hud/InfoTile.h"
#include "gameplay/hud/RecordView.h"

namespace vandor::keyfall {

// The board: a world-space tree seen through the board camera. Tiles live
// under `lineRoot` in board units (scaled by `scale` into world units); at the
// start the camera shows board x 0..1080 and the rows from board y 0 upward.
struct BoardLayout {
    static constexpr int kBackgroundHitLayer = 12;
    // The backdrop's fill while no skin picture covers it (0x1b2030).
    static constexpr engine::Color kBackdropFill{27.0f / 255.0f, 32.0f / 255.0f, 48.0f / 255.0f,
                                                 1.0f};

    float scale = 1.0f;  // world units per board unit
    std::unique_ptr<engine::Node> root;
    // Where the camera's local origin lies: the view of the run's start.
    std::unique_ptr<engine::Node> cameraMount;
    std::unique_ptr<engine::Camera> camera;
    // Fills the view behind the tiles; taps that hit no tile land on it.
    std::unique_ptr<engine::Node> background;
    std::unique_ptr<engine::Node> bottomRightLocation;
    std::unique_ptr<engine::ParticleEmitter> particleSnow;
    std::unique_ptr<engine::ParticleEmitter> particleBubble;
    std::unique_ptr<engine::Node> lineRoot;
    std::array<std::unique_ptr<engine::Node>, 2> tileMarkArray;
    // Idle pooled tiles wait here, out of the hit tests and the drawing.
    std::unique_ptr<engine::Node> poolRoot;
    // Finger glows, in world units.
    std::unique_ptr<engine::Node> effectsRoot;
    // Declared last so it leaves the hit tests before its node goes.
    std::unique_ptr<engine::HitArea> backgroundHit;
};

// The run's interface on the canvas (1080 x 1920 reference units, y up).
struct GameHudLayout {
    std::unique_ptr<engine::Widget> root;
    std::unique_ptr<engine::Slider> progressBar;
    std::unique_ptr<engine::Label> lbScoreDisplay;
    std::unique_ptr<RecordView> recordviewStars;
    std::unique_ptr<engine::Widget> tilesContainer;
    std::unique_ptr<InfoTile> infoTile;
    std::unique_ptr<engine::Button> btnStopAutoPlay;
    std::unique_ptr<engine::Label> stopAutoPlayText;
    std::unique_ptr<engine::Widget> diamondRoot;
    std::vector<std::unique_ptr<engine::Image>> diamondImages;
    std::unique_ptr<engine::Image> diamondTarget;
};

struct GameScreenLayout {
    BoardLayout board;
    GameHudLayout hud;
};

// World units per board unit for a screen of this size: 1 at 9:16.
float BoardScale(float screenWidth, float screenHeight);

// Builds the game screen for a screen of this size. It is not on the stage
// until AddToStage.
GameScreenLayout BuildGameScreenLayout(engine::GameContext& context, float screenWidth,
                                       float screenHeight);
void AddToStage(engine::Stage& stage, const GameScreenLayout& layout);
void RemoveFromStage(engine::Stage& stage, const GameScreenLayout& layout);

}  // namespace vandor::keyfall
