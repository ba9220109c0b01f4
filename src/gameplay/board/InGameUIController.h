#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Camera.h"
#include "gameplay/board/SkinResources.h"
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

// The board during a run: owns the tile objects and their pools, the board
// camera and the fingers; reads the touches, judges them, scrolls, notices a
// missed tile or a wrong tap and plays the two game-over sequences.
class InGameUIController : public engine::Singleton<InGameUIController> {
  public:
    static constexpr int PIANO_NOTE_GAME_OVER = 36;
    static constexpr int tileWidth = 272;
    static constexpr int maxCacheDefault = 12;
    static constexpr float fixStartHeight = 1140.0f;
    static constexpr float screenRatioDefault = 0.5625f;
    static constexpr float kRedTileSeconds = 2.0f;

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
                              int column, int height, bool withBonusTile, BonusType bonusType);
    NoteSimple* GetLastNoteGenerate();
    NoteSimple& PopSimple(const std::string& name);
    NoteMulti& PopMulti(const std::string& name);
    void PushToPool(NoteSimple& note);
    NoteBonus& CreateBonusTile(BonusType bonusType);

    void OnProcessInputControl();
    void ProcessControlTouch(TouchCover& touch);
    void ProcessUpdate(float speed);
    // Listen mode: long tiles fill themselves with the scroll, every frame.
    void UpdateAutoFill();
    // Red tiles go after their time, whatever the run is doing.
    void RemoveExpiredRedTiles();

    engine::Vec3 GetBottomPosition();
    engine::Vec3 GetRootPositionHit(const TouchCover& touch);
    bool CanTouchNote(const NoteSimple& note) const;
    bool CheckGameOver(const TouchCover& touch);
    void GameOverByPressWrong(const TouchCover& touch);
    void OnHoldTouch(const TouchCover& touch);
    void ResetTouch(const TouchCover& touch);
    void CacheTouchForNote(const TouchCover& touch, NoteMulti& note);
    void GenerateNoteDie(const TouchCover& touch);
    void PlayAutoGame();
    void HackAutoPlay();

    // A touch's screen position in world units, through the board camera.
    engine::Vec3 ScreenToWorld(const TouchCover& touch) const;
    engine::Vec3 ScreenToWorld(engine::Vec2 pixel) const;
    // A board position as screen pixels (what a player's finger would touch).
    engine::Vec2 BoardToScreen(engine::Vec2 board) const;

    engine::GameContext& Context() { return context_; }
    KeyfallGamePlay& Gameplay() { return *gameplay_; }
    const KeyfallGamePlay& Gameplay() const { return *gameplay_; }
    engine::Node& LineRoot();
    engine::Camera& NoteCamera();
    const engine::Camera& NoteCamera() const;
    float Scale() const { return scale_; }
    NoteTouchEffectManagement& TouchEffects() { return *noteTouchEffect_; }
    NoteTouchEffect& TouchEffectTemplate() { return *touchEffect_; }
    const SkinResources& Skin() const { return skin_; }

    const std::vector<NoteSimple*>& ListNoteActive() const { return listNoteActive_; }
    const std::vector<std::unique_ptr<NoteBonus>>& ListBonusTiles() const {
        return listBonusTiles_;
    }
    NoteStart& StartObj() { return *startObj_; }
    const NoteStart& StartObj() const { return *startObj_; }
    int StartColumn() const { return startColumn_; }
    const std::unordered_map<int, TouchCover>& TouchCovers() const { return dicTouchCover_; }
    const std::unordered_map<int, NoteMulti*>& HeldTiles() const { return dicTouch_; }
    std::size_t PooledSimpleCount() const { return poolNoteSimple_.size(); }
    std::size_t PooledMultiCount() const { return poolNoteMulti_.size(); }
    std::size_t RedTileCount() const { return redTiles_.size(); }
    const NoteDie* LastRedTile() const {
        return redTiles_.empty() ? nullptr : redTiles_.back().tile.get();
    }
    bool GameOverSequenceRunning() const { return gameOverRoutine_.IsRunning(); }

    bool canTouch = true;
    bool gameStarted = false;
    engine::Vec3 cacheDeltaMove;
    engine::Vec3 oldPos;
    engine::Vec3 newPos;

  private:
    struct RedTile {
        std::unique_ptr<NoteDie> tile;
        float expiresAt = 0.0f;
    };

    engine::Routine RoutineGameOverByPressWrong(TouchCover touch);
    engine::Routine RoutineGameOverByMissing(NoteSimple* note);
    engine::Routine EffectDieByMissing(NoteSimple* note);
    void LoadSkin(int skin);
    void ApplySkin(NoteSimple& note);
    void SetupNodeStart(int column);
    // Of the tile objects under a finger (hit areas overlap), the one the touch can act on.
    engine::Node& PickTile(const std::vector<engine::Node*>& hits) const;
    void PressTile(engine::Node& hit, TouchCover& touch);
    // Ends the hold of the finger's long tile, if it has one.
    bool ReleaseHeldTile(int fingerId);
    // Ends every hold on this tile object.
    void ReleaseFingersOn(const NoteSimple& note);
    void MoveCameraDown(float worldDistance);
    void EnsureTouchEffects();
    BoardLayout& Board();

    engine::GameContext& context_;
    KeyfallGamePlay* gameplay_ = nullptr;
    float scale_ = 1.0f;
    SkinResources skin_;
    int startColumn_ = 0;
    std::vector<std::unique_ptr<NoteSimple>> ownedSimple_;
    std::vector<std::unique_ptr<NoteMulti>> ownedMulti_;
    std::deque<NoteSimple*> poolNoteSimple_;
    std::deque<NoteMulti*> poolNoteMulti_;
    std::vector<NoteSimple*> listNoteActive_;
    std::vector<std::unique_ptr<NoteBonus>> listBonusTiles_;
    std::unique_ptr<NoteStart> startObj_;
    std::unique_ptr<NoteTouchEffect> touchEffect_;
    std::unique_ptr<NoteTouchEffectManagement> noteTouchEffect_;
    std::unordered_map<int, TouchCover> dicTouchCover_;
    std::unordered_map<int, NoteMulti*> dicTouch_;
    std::vector<RedTile> redTiles_;
    engine::ScopedRoutine gameOverRoutine_;
    engine::ScopedRoutine blinkRoutine_;
    std::string lowerName_;
    std::vector<NoteSimple*> recycleScratch_;
};

}  // namespace vandor::keyfall
