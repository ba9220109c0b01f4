#include "gameplay/board/KeyfallGamePlay.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/hud/DiamondEffectController.h"
#include "gameplay/rules/RunSpeed.h"
#include "gameplay/rules/TileGenerator.h"
#include "gameplay/run/Counter.h"
#include "loading/SaveBinarySongDataSystem.h"

namespace vandor::keyfall {

KeyfallGamePlay::KeyfallGamePlay(engine::GameContext& context, GameplayServices services,
                                 std::uint32_t seed)
    : context_(context),
      services_(std::move(services)),
      random_(seed),
      layout_(BuildGameScreenLayout(context, static_cast<float>(context.Platform().screen.Width()),
                                    static_cast<float>(context.Platform().screen.Height()))) {
    speedTableNotes.assign(kSpeedTableNotes.begin(), kSpeedTableNotes.end());
    const float tileInWorld = 480.0f * layout_.board.scale;
    baseRunSpeed = kDefaultBaseSpeedTiles * tileInWorld;
    currentRunSpeed = baseRunSpeed;
    maxRunSpeed = kDefaultMaxSpeedTiles * tileInWorld;
    speedAfterContinue = kDefaultSpeedAfterContinueTiles * tileInWorld;
    // The star row fades in with the first star.
    layout_.hud.recordviewStars->SetActive(false);
    layout_.hud.recordviewStars->SetAlpha(0.0f);
    layout_.hud.btnStopAutoPlay->AddOnClick([this] { StopAutoPlay(); });
    AddToStage(context_.Get<engine::Stage>(), layout_);
    std::vector<engine::Node*> diamonds;
    for (auto& image : layout_.hud.diamondImages) {
        diamonds.push_back(image.get());
    }
    context_.Get<DiamondEffectController>().Bind(
        std::move(diamonds), layout_.hud.diamondTarget.get(), layout_.hud.diamondTarget.get());
    updateId_ = context_.AddUpdate([this] { Update(); });
}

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

NoteStart& KeyfallGamePlay::StartTile() {
    return context_.Get<InGameUIController>().StartObj();
}

void KeyfallGamePlay::Initialize(bool trialSkin) {
    if (isInit) {
        return;
    }
    tryUseSkin = trialSkin;
    context_.Get<InGameUIController>().Setup(*this);
    isInit = true;
}

void KeyfallGamePlay::SetLevelData(LevelDataModel level) {
    currentLevelData = std::move(level);
    if (currentLevelData.songData == nullptr) {
        engine::Log::Warning("Level has no song record; keeping the previous tile settings");
        return;
    }
    ticksPerTile = currentLevelData.songData->tickPerTile;
    denominator = currentLevelData.denominator;
    speedModifier = currentLevelData.songData->speedModifier;
    const TileBounds bounds = ComputeTileBounds(ticksPerTile, tickTolerance);
    minTickPerTile = bounds.minTickPerTile;
    maxTickPerTile = bounds.maxTickPerTile;
}

void KeyfallGamePlay::SetTilesData(const SongTileData* bundle) {
    if (bundle == nullptr || bundle->songDataModel == nullptr ||
        currentLevelData.songData == nullptr ||
        bundle->songDataModel->version != currentLevelData.songData->version) {
        return;
    }
    // A generation still running would replace these tiles when it ends.
    generation_.Stop();
    listTilesData = bundle->titledata;
    ticksPerTile = bundle->songDataModel->tickPerTile;
    currentLevelData.BPM = bundle->BPM;
    denominator = bundle->denominator;
    currentLevelData.denominator = bundle->denominator;
    currentLevelData.tickPerQuarterNote = bundle->tickPerQuarterNote;
}

void KeyfallGamePlay::PrepareTileData(std::function<void(float)> onProgress,
                                      std::function<void()> onComplete,
                                      std::function<void(const std::string&)> onError) {
    // One generation at a time: the newest request wins, the older one reports nothing.
    generation_.Stop();
    const auto& song = currentLevelData.songData;
    if (song == nullptr) {
        if (onError) {
            onError("the level has no song record");
        }
        return;
    }
    auto cached = SaveBinarySongDataSystem::LoadTileData(context_.Platform().files, song->storeID);
    if (cached && cached->songDataModel && cached->songDataModel->version == song->version) {
        listTilesData = std::move(cached->titledata);
        if (onComplete) {
            onComplete();
        }
        return;
    }
    generation_.Start(context_.Routines(),
                      GenerateTiles(currentLevelData.noteData, currentLevelData.playbackData,
                                    std::move(onProgress), std::move(onComplete)));
}

engine::Routine KeyfallGamePlay::GenerateTiles(std::vector<NoteData> noteData,
                                               std::vector<NoteData> playbackData,
                                               std::function<void(float)> onProgress,
                                               std::function<void()> onComplete) {
    TileGenerator generator(noteData, playbackData, {minTickPerTile, maxTickPerTile});
    while (!generator.Step(context_.Clock(), 1.0f)) {
        if (onProgress) {
            onProgress(generator.Progress());
        }
        co_await engine::NextFrame{};
    }
    listTilesData = generator.TakeTiles();
    SongTileData bundle;
    bundle.songDataModel = currentLevelData.songData;
    bundle.titledata = listTilesData;
    SaveBinarySongDataSystem::SaveTileData(context_.Platform().files, bundle,
                                           bundle.songDataModel->storeID);
    co_await engine::NextFrame{};
    if (onComplete) {
        onComplete();
    }
}

void KeyfallGamePlay::Update() {
    if (!isInit) {
        return;
    }
    auto& controller = context_.Get<InGameUIController>();
    if (!controller.IsSetUp()) {
        return;
    }
    controller.OnProcessInputControl();
    if (currentState == GameState::Playing || currentState == GameState::AutoPlay) {
        controller.ProcessUpdate(currentRunSpeed);
    } else {
        // Fills follow the scroll: a board that stands still fills no held tile.
        controller.cacheDeltaMove = {};
    }
    if (isListenThisSong) {
        controller.UpdateAutoFill();
    }
    controller.RemoveExpiredRedTiles();
}

void KeyfallGamePlay::StartGame() {
    auto& board = layout_.board;
    if (!isListenThisSong) {
        board.particleSnow->SetActive(true);
        board.particleSnow->Play();
        board.particleBubble->SetMaxParticles(5);
        currentState = GameState::Playing;
        context_.Get<InGameUIController>().gameStarted = true;
    } else {
        SetAutoPlayUI();
        currentState = GameState::AutoPlay;
        currentRunSpeed = targetSpeed;
    }
    layout_.hud.tilesContainer->SetActive(false);
}

void KeyfallGamePlay::SetAutoPlayUI() {
    auto& board = layout_.board;
    board.particleBubble->SetActive(true);
    board.particleBubble->Play();
    board.particleSnow->SetActive(true);
    board.particleSnow->Play();
    layout_.hud.btnStopAutoPlay->SetActive(true);
}

void KeyfallGamePlay::ShowScore(int total) {
    layout_.hud.lbScoreDisplay->SetText(std::to_string(total));
}

void KeyfallGamePlay::IncreaseAndShowScore(int score) {
    if ((isListenThisSong && !isHackAutoPlay) || score < 0) {
        return;
    }
    // The score flashes on every change; a flash keeps the label where it is.
    engine::Label& label = *layout_.hud.lbScoreDisplay;
    auto& tweens = context_.Get<engine::TweenManager>();
    tweens.KillTweensOf(label);
    label.SetAlpha(0.55f);
    tweens.FadeAlpha(label, 1.0f, {.duration = 0.15f, .ease = engine::Ease::OutQuad});
    ShowScore(context_.Get<Counter>().Count(Counter::KeyScore, score));
    TryIncreaseSpeed();
}

void KeyfallGamePlay::ProcessBonusTile(NoteSimple& /*tile*/) {}

void KeyfallGamePlay::ChangeStatusToGameOver() {
    currentState = GameState::GameOver;
}

void KeyfallGamePlay::ProcessGameOverEvent() {
    OnGameOver.Raise();
    currentState = GameState::GameOver;
}

void KeyfallGamePlay::WinGame() {
    currentState = GameState::WinGame;
    OnWinGame.Raise();
    currentState = GameState::WinGame;
}

void KeyfallGamePlay::PauseGame() {
    currentState = GameState::Paused;
}

void KeyfallGamePlay::StopAutoPlay() {
    currentState = GameState::GameOver;
    OnGameOver.Raise();
    currentState = GameState::GameOver;
}

void KeyfallGamePlay::OnApplicationPause(bool paused) {
    if (paused) {
        PauseGame();
    } else {
        ContinueGame(true);
    }
}

}  // namespace vandor::keyfall
