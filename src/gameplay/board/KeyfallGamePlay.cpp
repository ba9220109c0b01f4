/*
 * Runs one match of the game screen: it owns the layout, the run's state and the hud, while the
 * tile objects belong to InGameUIController. A level comes in through SetLevelData, its tiles
 * through SetTilesData or PrepareTileData, and Initialize ties the board to this object; until
 * then the per-frame step does nothing. After that Update drives the controller, and currentState
 * decides whether the board scrolls. The methods that start, pause and end a run work mainly by
 * writing that state, and two events tell listeners of a loss or a win.
 */
#include "gameplay/board/KeyfallGamePlay.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/hud/DiamondEffectController.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/TileGenerator.h"
#include "gameplay/run/Counter.h"

namespace vandor::keyfall {

// hud_ is handed layout_, and tileSupply_ a list inside state_, so both must be constructed after
// what they use; the declaration order in the class ensures this, not the order written here.
KeyfallGamePlay::KeyfallGamePlay(engine::GameContext& context, GameplayServices services,
                                 std::uint32_t seed)
    : context_(context),
      services_(std::move(services)),
      random_(seed),
      layout_(BuildGameScreenLayout(context, static_cast<float>(context.Platform().screen.Width()),
                                    static_cast<float>(context.Platform().screen.Height()))),
      hud_(context, layout_),
      tileSupply_(context, state_.listTilesData) {
    state_.speedTableNotes.assign(kSpeedTableNotes.begin(), kSpeedTableNotes.end());
    // Speeds are held in world units per second: with a board scale of 0.01 a tile is 4.8 units,
    // so the base is 0.75 * 4.8 = 3.6, the maximum 14.4 and the speed after a continue 9.6.
    const float tileInWorld = 480.0f * layout_.board.scale;
    state_.baseRunSpeed = kDefaultBaseSpeedTiles * tileInWorld;
    state_.currentRunSpeed = state_.baseRunSpeed;
    state_.maxRunSpeed = kDefaultMaxSpeedTiles * tileInWorld;
    state_.speedAfterContinue = kDefaultSpeedAfterContinueTiles * tileInWorld;
    layout_.hud.btnStopAutoPlay->AddOnClick([this] { StopAutoPlay(); });
    AddToStage(context_.Get<engine::Stage>(), layout_);
    // Plain pointers go to the effect controller while layout_ keeps the nodes, which is why the
    // destructor has to unbind them.
    std::vector<engine::Node*> diamonds;
    for (auto& image : layout_.hud.diamondImages) {
        diamonds.push_back(image.get());
    }
    context_.Get<DiamondEffectController>().Bind(
        std::move(diamonds), layout_.hud.diamondTarget.get(), layout_.hud.diamondTarget.get());
    updateId_ = context_.AddUpdate([this] { Update(); });
}

// The body runs while layout_ is still alive, so everything that points into it is detached before
// its nodes go. A controller set up for another KeyfallGamePlay is left alone.
KeyfallGamePlay::~KeyfallGamePlay() {
    if (auto* controller = context_.Find<InGameUIController>();
        controller != nullptr && controller->IsSetUp() && &controller->Gameplay() == this) {
        controller->Teardown();
    }
    context_.RemoveUpdate(updateId_);
    if (auto* diamonds = context_.Find<DiamondEffectController>()) {
        diamonds->Unbind();
    }
    if (auto* stage = context_.Find<engine::Stage>()) {
        RemoveFromStage(*stage, layout_);
    }
}

void KeyfallGamePlay::ShowOnStage(bool shown) {
    layout_.board.root->SetActive(shown);
    layout_.hud.root->SetActive(shown);
}

NoteStart& KeyfallGamePlay::StartTile() {
    return context_.Get<InGameUIController>().StartObj();
}

// Only the first call counts: a later one returns before its trialSkin is stored.
void KeyfallGamePlay::Initialize(bool trialSkin) {
    if (state_.isInit) {
        return;
    }
    state_.tryUseSkin = trialSkin;
    context_.Get<InGameUIController>().Setup(*this);
    state_.isInit = true;
}

void KeyfallGamePlay::SetLevelData(LevelDataModel level) {
    state_.currentLevelData = std::move(level);
    // The level is already replaced here, even without a song; only the tick, denominator and
    // speed settings keep their earlier values.
    if (state_.currentLevelData.songData == nullptr) {
        engine::Log::Warning("Level has no song record; keeping the previous tile settings");
        return;
    }
    state_.ticksPerTile = state_.currentLevelData.songData->tickPerTile;
    state_.denominator = state_.currentLevelData.denominator;
    state_.speedModifier = state_.currentLevelData.songData->speedModifier;
    const TileBounds bounds = ComputeTileBounds(state_.ticksPerTile, state_.tickTolerance);
    state_.minTickPerTile = bounds.minTickPerTile;
    state_.maxTickPerTile = bounds.maxTickPerTile;
}

// Call SetLevelData first, since the bundle must match that level's song version; otherwise
// nothing changes. On a match the bundle's timing replaces the level's.
void KeyfallGamePlay::SetTilesData(const SongTileData* bundle) {
    if (bundle == nullptr || bundle->songDataModel == nullptr ||
        state_.currentLevelData.songData == nullptr ||
        bundle->songDataModel->version != state_.currentLevelData.songData->version) {
        return;
    }
    tileSupply_.Adopt(bundle->titledata);
    state_.ticksPerTile = bundle->songDataModel->tickPerTile;
    state_.currentLevelData.BPM = bundle->BPM;
    state_.denominator = bundle->denominator;
    state_.currentLevelData.denominator = bundle->denominator;
    state_.currentLevelData.tickPerQuarterNote = bundle->tickPerQuarterNote;
}

void KeyfallGamePlay::PrepareTileData(std::function<void(float)> onProgress,
                                      std::function<void()> onComplete,
                                      std::function<void(const std::string&)> onError) {
    tileSupply_.Prepare(state_.currentLevelData, {state_.minTickPerTile, state_.maxTickPerTile},
                        std::move(onProgress), std::move(onComplete), std::move(onError));
}

void KeyfallGamePlay::Update() {
    if (!state_.isInit) {
        return;
    }
    auto& controller = context_.Get<InGameUIController>();
    if (!controller.IsSetUp()) {
        return;
    }
    // Touches are handled before currentState is read, so a change they make already decides
    // whether the board scrolls in this same frame.
    controller.OnProcessInputControl();
    if (state_.currentState == GameState::Playing || state_.currentState == GameState::AutoPlay) {
        controller.ProcessUpdate(state_.currentRunSpeed);
    } else {
        // Fills follow the scroll: a board that stands still fills no held tile.
        controller.StandStill();
    }
    if (state_.isListenThisSong) {
        controller.UpdateAutoFill();
    }
    controller.RemoveExpiredRedTiles();
}

void KeyfallGamePlay::StartGame() {
    if (!state_.isListenThisSong) {
        hud_.ShowPlaying();
        state_.currentState = GameState::Playing;
        context_.Get<InGameUIController>().gameStarted = true;
    } else {
        SetAutoPlayUI();
        state_.currentState = GameState::AutoPlay;
        state_.currentRunSpeed = state_.targetSpeed;
    }
    hud_.ShowTileHint(false);
}

void KeyfallGamePlay::SetAutoPlayUI() {
    hud_.ShowAutoPlay();
}

// A score of 0 passes the guard and still reaches TryIncreaseSpeed; plain listening changes
// neither score nor speed.
void KeyfallGamePlay::IncreaseAndShowScore(int score) {
    if ((state_.isListenThisSong && !state_.isHackAutoPlay) || score < 0) {
        return;
    }
    hud_.FlashScore(context_.Get<Counter>().Count(Counter::KeyScore, score));
    TryIncreaseSpeed();
}

void KeyfallGamePlay::ProcessBonusTile(NoteSimple& /*tile*/) {}

void KeyfallGamePlay::ChangeStatusToGameOver() {
    state_.currentState = GameState::GameOver;
}

void KeyfallGamePlay::ProcessGameOverEvent() {
    // The state is still the earlier one while the event is raised, unlike in WinGame and
    // StopAutoPlay, which set it beforehand.
    OnGameOver.Raise();
    state_.currentState = GameState::GameOver;
}

void KeyfallGamePlay::WinGame() {
    state_.currentState = GameState::WinGame;
    OnWinGame.Raise();
    // Written again so that the run ends in WinGame whatever the state became during the event.
    state_.currentState = GameState::WinGame;
}

void KeyfallGamePlay::PauseGame() {
    state_.currentState = GameState::Paused;
}

void KeyfallGamePlay::StopAutoPlay() {
    state_.currentState = GameState::GameOver;
    OnGameOver.Raise();
    state_.currentState = GameState::GameOver;
}

void KeyfallGamePlay::OnApplicationPause(bool paused) {
    if (paused) {
        PauseGame();
    } else {
        ContinueGame(true);
    }
}

}  // namespace vandor::keyfall
