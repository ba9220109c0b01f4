#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/scene/Camera.h"
#include "gameplay/board/BoardCoordinates.h"
#include "gameplay/board/BoardScroll.h"
#include "gameplay/board/BoardSkin.h"
#include "gameplay/board/FingerTracker.h"
#include "gameplay/board/GameOverSequence.h"
#include "gameplay/board/SkinResources.h"
#include "gameplay/rules/TouchJudge.h"
#include "gameplay/run/JudgementLog.h"
#include "gameplay/run/Replay.h"
#include "gameplay/tiles/BoardTiles.h"
#include "gameplay/tiles/NoteBonus.h"
#include "gameplay/tiles/NoteDie.h"
#include "gameplay/tiles/NoteMulti.h"
#include "gameplay/tiles/NoteSimple.h"
#include "gameplay/tiles/NoteStart.h"
#include "gameplay/tiles/NoteTouchEffect.h"
#include "gameplay/tiles/TouchCover.h"
#include "records/Enums.h"

namespace vandor::keyfall {

class KeyfallGamePlay;
struct BoardLayout;

// The board during a run: reads the touches and hands each to the judge with
// the board as the touch before it left it, then acts on the judgement; scrolls
// and notices a missed tile. The pools, the fingers, the coordinates, the
// scroll and the game-over sequences are its parts.
class InGameUIController : public engine::Singleton<InGameUIController> {
  public:
    static constexpr int PIANO_NOTE_GAME_OVER = GameOverSequence::kGameOverPianoNote;
    static constexpr int tileWidth = 272;
    static constexpr int maxCacheDefault = 12;
    static constexpr float fixStartHeight = 1140.0f;
    static constexpr float screenRatioDefault = 0.5625f;
    static constexpr float kRedTileSeconds = GameOverSequence::kRedTileSeconds;

    explicit InGameUIController(engine::GameContext& context);
    ~InGameUIController();
    InGameUIController(const InGameUIController&) = delete;
    InGameUIController& operator=(const InGameUIController&) = delete;

    // Once per game screen: keeps the run and its board, fills the pools,
    // loads the skin and places the start tile.
    void Setup(KeyfallGamePlay& gameplay);
    // The game screen goes away: every tile object is destroyed.
    void Teardown();
    bool IsSetUp() const { return gameplay_ != nullptr; }

    void ResetForNewGame(bool tryUseSkin);
    NoteSimple& CreateNewNote(const TileData& data, engine::Vec3 spawnPos, int tileIndex,
                              int column, int height, bool withBonusTile, BonusType bonusType) {
        return tiles_->Create(data, spawnPos, tileIndex, column, height, withBonusTile, bonusType);
    }
    NoteSimple* GetLastNoteGenerate();
    NoteSimple& PopSimple(const std::string& name) { return tiles_->Pool().PopSimple(name); }
    NoteMulti& PopMulti(const std::string& name) { return tiles_->Pool().PopMulti(name); }
    void PushToPool(NoteSimple& note) { tiles_->Pool().Push(note); }
    NoteBonus& CreateBonusTile(BonusType bonusType) { return tiles_->CreateBonus(bonusType); }

    void OnProcessInputControl();
    void ProcessControlTouch(TouchCover& touch);
    void ProcessUpdate(float speed);
    // Listen mode: long tiles fill themselves with the scroll, every frame.
    void UpdateAutoFill();
    // Red tiles go after their time, whatever the run is doing.
    void RemoveExpiredRedTiles();

    // The screen's bottom-right corner, and a touch, in board units.
    engine::Vec3 GetBottomPosition() const { return coordinates_->BottomRight(); }
    engine::Vec3 GetRootPositionHit(const TouchCover& touch) const {
        return ScreenToBoard({touch.position.x, touch.position.y});
    }
    bool CanTouchNote(const NoteSimple& note) const;
    // Whether a tap that hit no tile is a wrong tap.
    bool CheckGameOver(const TouchCover& touch) const;
    void GameOverByPressWrong(const TouchCover& touch);
    void OnHoldTouch(const TouchCover& touch);
    void ResetTouch(const TouchCover& touch);
    void CacheTouchForNote(const TouchCover& touch, NoteMulti& note);
    // A red tile in the row and cell the touch landed in.
    void GenerateNoteDie(const TouchCover& touch);
    void PlayAutoGame();
    void HackAutoPlay();
    // The board stands still this frame: held tiles do not fill.
    void StandStill() { scroll_.StandStill(); }
    engine::Vec3 ScrollDelta() const { return scroll_.Delta(); }
    void MoveCameraDown(float worldDistance);

    // A touch's screen position in world units, through the board camera.
    engine::Vec3 ScreenToWorld(const TouchCover& touch) const {
        return ScreenToWorld({touch.position.x, touch.position.y});
    }
    engine::Vec3 ScreenToWorld(engine::Vec2 pixel) const {
        return coordinates_->ScreenToWorld(pixel);
    }
    engine::Vec3 ScreenToBoard(engine::Vec2 pixel) const {
        return coordinates_->ScreenToBoard(pixel);
    }
    // A board position as screen pixels (what a player's finger would touch).
    engine::Vec2 BoardToScreen(engine::Vec2 board) const {
        return coordinates_->BoardToScreen(board);
    }

    // The active tiles as the judge sees them, in the order of ListNoteActive.
    std::vector<TileSpan> Spans() const {
        return tiles_ ? tiles_->Spans() : std::vector<TileSpan>{};
    }
    // The same once the touches that began this frame and wait in the input are
    // judged in their order: what a touch added now is judged against.
    std::vector<TileSpan> SpansAfterPendingTouches() const;
    // Every judgement of the run so far.
    const JudgementLog& Judgements() const { return judgements_; }
    // Every touch read since the run was prepared, in board units: what a replay holds.
    // Kept only when asked for (a run being recorded).
    const std::vector<ReplayTouch>& TouchesRead() const { return touchesRead_; }
    void KeepTouchesRead(bool keep) { keepTouches_ = keep; }
    // Frames read since the run was prepared; the next one read is Frame() + 1.
    int Frame() const { return frame_; }

    engine::GameContext& Context() { return context_; }
    KeyfallGamePlay& Gameplay() { return *gameplay_; }
    const KeyfallGamePlay& Gameplay() const { return *gameplay_; }
    engine::Node& LineRoot();
    engine::Camera& NoteCamera();
    const engine::Camera& NoteCamera() const;
    float Scale() const { return scale_; }
    NoteTouchEffectManagement& TouchEffects() { return *noteTouchEffect_; }
    NoteTouchEffect& TouchEffectTemplate() { return *touchEffect_; }
    const SkinResources& Skin() const { return skin_.Resources(); }

    const std::vector<NoteSimple*>& ListNoteActive() const;
    const std::vector<std::unique_ptr<NoteBonus>>& ListBonusTiles() const;
    NoteStart& StartObj() { return *startObj_; }
    const NoteStart& StartObj() const { return *startObj_; }
    int StartColumn() const { return startColumn_; }
    const std::unordered_map<int, TouchCover>& TouchCovers() const { return fingers_.Covers(); }
    const std::unordered_map<int, NoteMulti*>& HeldTiles() const { return fingers_.Held(); }
    std::size_t PooledSimpleCount() const { return tiles_ ? tiles_->Pool().SimpleCount() : 0; }
    std::size_t PooledMultiCount() const { return tiles_ ? tiles_->Pool().MultiCount() : 0; }
    std::size_t RedTileCount() const { return gameOver_.RedTileCount(); }
    const NoteDie* LastRedTile() const { return gameOver_.LastRedTile(); }
    bool GameOverSequenceRunning() const { return gameOver_.Running(); }

    bool canTouch = true;
    bool gameStarted = false;

  private:
    void LoadSkin(int skin);
    void SetupNodeStart(int column);
    // Of the tile objects under a finger (hit areas overlap), the one the touch can act on.
    engine::Node& PickTile(const std::vector<engine::Node*>& hits) const;
    void PressTile(engine::Node& hit, TouchCover& touch);
    void EnsureTouchEffects();
    void Record(const Judgement& judgement);
    BoardLayout& Board();
    const BoardLayout& Board() const;

    engine::GameContext& context_;
    KeyfallGamePlay* gameplay_ = nullptr;
    float scale_ = 1.0f;
    BoardSkin skin_;
    std::optional<BoardCoordinates> coordinates_;
    int startColumn_ = 0;
    std::unique_ptr<BoardTiles> tiles_;
    std::unique_ptr<NoteStart> startObj_;
    std::unique_ptr<NoteTouchEffect> touchEffect_;
    std::unique_ptr<NoteTouchEffectManagement> noteTouchEffect_;
    FingerTracker fingers_;
    BoardScroll scroll_;
    GameOverSequence gameOver_;
    JudgementLog judgements_;
    std::vector<ReplayTouch> touchesRead_;
    bool keepTouches_ = false;
    int frame_ = 0;
    std::string lowerName_;
};

}  // namespace vandor::keyfall
