/*
 * Drives the board of a run: it turns touches into tile presses or a game over, scrolls the camera
 * and recycles the tiles left behind. OnProcessInputControl takes each touch through
 * ProcessControlTouch to a press, a hold or a release; ProcessUpdate moves the board, ends the run
 * on a missed tile and asks for new tiles. Both judge by spans of the active tiles, whose indices
 * match ListNoteActive only until that list changes. Setup has to come first, because Board and
 * the methods built on it go through gameplay_, which is null before it and after Teardown.
 */
#include "gameplay/board/InGameUIController.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <random>

#include "engine/core/Log.h"
#include "engine/math/RandomDraw.h"
#include "engine/scene/HitTester.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/board/GameScreenLayout.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/hud/DiamondEffectController.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::keyfall {

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

InGameUIController::InGameUIController(engine::GameContext& context)
    : context_(context), scroll_(context), gameOver_(*this) {
    // The tiles' hit areas and tweens need these; made first, they are destroyed last.
    context_.Get<engine::HitTester>();
    context_.Get<engine::TweenManager>();
    context_.Get<DiamondEffectController>();
}

InGameUIController::~InGameUIController() {
    Teardown();
}

BoardLayout& InGameUIController::Board() {
    return gameplay_->Screen().board;
}

const BoardLayout& InGameUIController::Board() const {
    return gameplay_->Screen().board;
}

engine::Node& InGameUIController::LineRoot() {
    return *Board().lineRoot;
}

engine::Camera& InGameUIController::NoteCamera() {
    return *Board().camera;
}

const engine::Camera& InGameUIController::NoteCamera() const {
    return *Board().camera;
}

// Setting up with the same gameplay again changes nothing; another one tears the old board down
// first. The touch effects and the tile pool exist before LoadSkin, which hands both to the skin.
// The start tile is made later, so LoadSkin passes null for it and it gets its skin separately.
void InGameUIController::Setup(KeyfallGamePlay& gameplay) {
    if (gameplay_ == &gameplay) {
        return;
    }
    Teardown();
    gameplay_ = &gameplay;
    BoardLayout& board = Board();
    scale_ = board.scale;
    coordinates_.emplace(context_.Platform().screen, board);
    EnsureTouchEffects();
    tiles_ = std::make_unique<BoardTiles>(*this, *board.poolRoot, skin_.Resources());
    LoadSkin(gameplay.Services().skins.SelectedSkinGame());
    tiles_->Pool().Fill(maxCacheDefault);

    startObj_ = std::make_unique<NoteStart>(*this);
    ApplyTileSkin(*startObj_, skin_.Resources());
    startColumn_ = engine::DrawInt(gameplay.Random(), 0, INT_MAX) % tile_layout::kColumns;
    SetupNodeStart(startColumn_);
}

// The order counts: the game over routines stop before the tiles they point to are destroyed, the
// effect manager goes before the effect it was built on, and gameplay_ is cleared last. Holds are
// dropped without telling the tiles, which are about to go.
void InGameUIController::Teardown() {
    gameOver_.Stop();
    fingers_.Clear();
    gameOver_.ClearRedTiles();
    noteTouchEffect_.reset();
    touchEffect_.reset();
    startObj_.reset();
    tiles_.reset();
    coordinates_.reset();
    gameStarted = false;
    gameplay_ = nullptr;
}

void InGameUIController::EnsureTouchEffects() {
    if (noteTouchEffect_) {
        return;
    }
    touchEffect_ = std::make_unique<NoteTouchEffect>(context_, "TouchEffect");
    touchEffect_->SetParent(Board().effectsRoot.get());
    noteTouchEffect_ = std::make_unique<NoteTouchEffectManagement>(NoteCamera(), *touchEffect_);
    noteTouchEffect_->SetGlowImage(skin_.Resources().glow);
}

void InGameUIController::LoadSkin(int skin) {
    skin_.Wear(context_.Platform().resources, skin, *Board().background, noteTouchEffect_.get(),
               tiles_.get() != nullptr ? &tiles_->Pool() : nullptr, startObj_.get());
}

void InGameUIController::SetupNodeStart(int column) {
    startObj_->SetParent(&LineRoot());
    startObj_->SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::SpriteVisual& look = *startObj_->SpriteNode().Sprite();
    look.size.x = tile_layout::SpriteWidth(column);
    // Needs the width set just above, since the pivot is derived from it.
    look.pivot.x = tile_layout::DrawnPivotX(column, look.size.x);
    startObj_->indexColumn = column;
    startObj_->SetLocalPosition({tile_layout::ColumnX(column), 0.0f, 0.0f});
}

// Readies the same board for another run without rebuilding it. The game over routines stop before
// the tiles are cleared, because they keep pointers to them. The touch effects are made sure of
// before the fingers are reset, as ending a hold gives its glow back.
void InGameUIController::ResetForNewGame(bool tryUseSkin) {
    if (tryUseSkin) {
        LoadSkin(gameplay_->Services().skins.TrialSkinId());
    }
    gameOver_.Stop();
    auto& tweens = context_.Get<engine::TweenManager>();
    // A tween still running would pull the camera away again after it is set back to the start.
    tweens.KillTweensOf(NoteCamera());
    NoteCamera().SetLocalPosition({});
    startObj_->ResetForNewGame();
    tiles_->Clear();
    gameStarted = false;
    EnsureTouchEffects();
    fingers_.Reset();
    noteTouchEffect_->OnGameReset();
    judgements_.Clear();
    touchesRead_.clear();
    frame_ = 0;
}

NoteSimple* InGameUIController::GetLastNoteGenerate() {
    if (ListNoteActive().empty()) {
        engine::Log::Warning("Could return last generated note, returning null");
        return nullptr;
    }
    return ListNoteActive().back();
}

const std::vector<NoteSimple*>& InGameUIController::ListNoteActive() const {
    static const std::vector<NoteSimple*> kNone;
    return tiles_ ? tiles_->Active() : kNone;
}

const std::vector<std::unique_ptr<NoteBonus>>& InGameUIController::ListBonusTiles() const {
    static const std::vector<std::unique_ptr<NoteBonus>> kNone;
    return tiles_ ? tiles_->Bonuses() : kNone;
}

// Works out the board after this frame's new touches without pressing anything: the judgements
// change only the local copy. Each touch is judged against the spans the one before it left, so
// two fingers landing in one frame count in order.
std::vector<TileSpan> InGameUIController::SpansAfterPendingTouches() const {
    std::vector<TileSpan> spans = Spans();
    if (!tiles_) {
        return spans;
    }
    const platform::Input& input = context_.Platform().input;
    const auto& hits = context_.Get<engine::HitTester>();
    for (int i = 0; i < input.TouchCount(); ++i) {
        const platform::Touch touch = input.GetTouch(i);
        if (touch.phase == platform::TouchPhase::Began) {
            const auto under = tiles_->At(hits, ScreenToWorld(engine::Vec2{touch.x, touch.y}));
            touch_judge::Apply(spans, touch_judge::JudgeTileTouch(spans, under));
        }
    }
    return spans;
}

void InGameUIController::Record(const Judgement& judgement) {
    if (judgement.kind == Judgement::Kind::Nothing) {
        return;
    }
    // A wrong tap in no row arrives with the list's size as its tile: with 5 active tiles, 5 is
    // out of range and is recorded as -1. Otherwise the tile's own tileIndex is kept, since list
    // positions shift as tiles are recycled.
    const int tile =
        judgement.tile < ListNoteActive().size() ? ListNoteActive()[judgement.tile]->tileIndex : -1;
    judgements_.Add({frame_, judgement.kind, tile, judgement.column});
}

// The frame is counted, and touches are logged if keepTouches_ is set, even while canTouch is off;
// only their handling is skipped.
void InGameUIController::OnProcessInputControl() {
    if (gameplay_ == nullptr) {
        return;
    }
    ++frame_;
    const platform::Input& input = context_.Platform().input;
    for (int i = 0; keepTouches_ && i < input.TouchCount(); ++i) {
        const platform::Touch touch = input.GetTouch(i);
        const engine::Vec3 board = ScreenToBoard({touch.x, touch.y});
        touchesRead_.push_back({frame_, touch.fingerId, touch.phase, {board.x, board.y}});
    }
    if (!canTouch) {
        return;
    }
    if (input.TouchCount() == 0) {
        fingers_.KeepListenFinger();
        return;
    }
    // In their order, each against the board as the one before left it.
    for (int i = 0; i < input.TouchCount(); ++i) {
        // A copy: a release may forget the finger's record while it is handled.
        TouchCover record = fingers_.Update(input.GetTouch(i));
        ProcessControlTouch(record);
    }
}

// Sends a touch on by its phase, and does nothing before gameStarted. A new touch looks for tiles
// first and for the background only if it hit none, so a tap on a tile's hit area is not judged as
// a wrong tap. On the background it can end a run being played, or resume one that waits in
// Continue.
void InGameUIController::ProcessControlTouch(TouchCover& touch) {
    if (!gameStarted) {
        return;
    }
    switch (touch.phase) {
        case platform::TouchPhase::Moved:
        case platform::TouchPhase::Stationary:
            OnHoldTouch(touch);
            return;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Canceled:
            ResetTouch(touch);
            return;
        case platform::TouchPhase::Began:
            break;
    }
    // A new touch means the finger was lifted, even if that release was never seen.
    fingers_.Release(touch.fingerId);
    const engine::Vec3 world = ScreenToWorld(touch);
    auto& hits = context_.Get<engine::HitTester>();
    if (const auto tiles = hits.HitAll(world, NoteSimple::kHitLayer); !tiles.empty()) {
        PressTile(PickTile(tiles), touch);
        return;
    }
    if (hits.Hit(world, BoardLayout::kBackgroundHitLayer) == nullptr) {
        return;
    }
    const GameState state = gameplay_->CurrentGameStage();
    if (state == GameState::Playing || state == GameState::AutoPlay) {
        if (CheckGameOver(touch)) {
            GameOverByPressWrong(touch);
        }
    } else if (state == GameState::Continue) {
        gameplay_->StartGame();
    }
}

// Needs at least one hit, as the last line returns the first. Outside Playing, a clickable start
// tile wins; after that comes the first clickable tile that is a bonus or that CanTouchNote
// accepts. If none fits, the first hit goes to PressTile, which turns down a simple or multi tile
// that may not be played.
engine::Node& InGameUIController::PickTile(const std::vector<engine::Node*>& hits) const {
    // Hit areas grow with the speed and reach into the neighbouring rows and columns, so a
    // finger on the tile to play may also be over a played one: the one it can act on wins.
    if (gameplay_->CurrentGameStage() != GameState::Playing) {
        for (engine::Node* hit : hits) {
            if (const auto* start = dynamic_cast<const NoteStart*>(hit);
                start != nullptr && start->isClickable) {
                return *hit;
            }
        }
    }
    for (engine::Node* hit : hits) {
        const auto* note = dynamic_cast<const NoteSimple*>(hit);
        if (note == nullptr || !note->isClickable || dynamic_cast<const NoteStart*>(note)) {
            continue;
        }
        if (note->isBonus || CanTouchNote(*note)) {
            return *hit;
        }
    }
    return *hits.front();
}

void InGameUIController::PressTile(engine::Node& hit, TouchCover& touch) {
    lowerName_ = hit.Name();
    std::transform(lowerName_.begin(), lowerName_.end(), lowerName_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const GameState state = gameplay_->CurrentGameStage();
    if (state != GameState::Playing && Contains(lowerName_, "start")) {
        if (auto* start = dynamic_cast<NoteStart*>(&hit)) {
            start->Press(&touch);
        }
    }
    // Read again, because pressing the start tile may have changed the state.
    const GameState now = gameplay_->CurrentGameStage();
    if (now != GameState::Playing && now != GameState::Continue && now != GameState::AutoPlay) {
        return;
    }
    if (now == GameState::Continue) {
        // The touch that resumes the run goes on to play the tile under it.
        gameplay_->StartGame();
    }
    if (Contains(lowerName_, "simple_") || Contains(lowerName_, "multi_")) {
        auto* note = dynamic_cast<NoteSimple*>(&hit);
        const auto index = note != nullptr ? tiles_->IndexOf(*note) : std::nullopt;
        if (!index || !touch_judge::MayPlay(Spans(), *index)) {
            return;
        }
        // Read before Press, which may change the flag; a tile that is no longer clickable is not
        // recorded as played again.
        if (note->isClickable) {
            Record(Judgement::Played(*index));
        }
        note->Press(&touch);
        if (auto* multi = dynamic_cast<NoteMulti*>(note)) {
            multi->OnShowUIWhenPress(GetRootPositionHit(touch));
        }
    } else if (Contains(lowerName_, "bonus")) {
        if (auto* bonus = dynamic_cast<NoteBonus*>(&hit)) {
            // A bonus is pressed without the MayPlay check and without a touch record, so it can
            // be taken out of turn.
            bonus->Press(nullptr);
        }
    }
}

bool InGameUIController::CanTouchNote(const NoteSimple& note) const {
    const auto index = tiles_->IndexOf(note);
    return index && touch_judge::MayPlay(Spans(), *index);
}

bool InGameUIController::CheckGameOver(const TouchCover& touch) const {
    const engine::Vec3 t = GetRootPositionHit(touch);
    return touch_judge::JudgeBackgroundTap(Spans(), engine::Vec2{t.x, t.y}, startObj_->BoardY())
               .kind == Judgement::Kind::WrongTap;
}

void InGameUIController::GameOverByPressWrong(const TouchCover& touch) {
    const engine::Vec3 t = GetRootPositionHit(touch);
    const auto spans = Spans();
    const auto row = touch_judge::RowAt(spans, t.y);
    // Counts 272-unit cells from the left: x = 600 gives 600 / 272 = 2.2, cut to 2.
    const int column = static_cast<int>(t.x / touch_judge::kCellWidth);
    Record(Judgement::WrongTap(row.value_or(ListNoteActive().size()), column));
    gameplay_->Services().achievements.LogAchievement("totalMiss", 1);
    gameplay_->ChangeStatusToGameOver();
    gameOver_.StartWrongTap(row ? ListNoteActive()[*row] : nullptr, column);
}

void InGameUIController::CacheTouchForNote(const TouchCover& touch, NoteMulti& note) {
    fingers_.Hold(touch.fingerId, note);
}

// Fingers that hold no long tile are ignored. The fill grows by the scroll's delta rather than by
// time, so it keeps pace with the board as the speed changes.
void InGameUIController::OnHoldTouch(const TouchCover& touch) {
    NoteMulti* note = fingers_.HeldBy(touch.fingerId);
    if (note == nullptr) {
        return;
    }
    if (note->isMoveComplete) {
        ResetTouch(touch);
    }
    note->OnKeepTouch();
    note->IncreaseActiveHeight(scroll_.Delta().y);
}

void InGameUIController::ResetTouch(const TouchCover& touch) {
    if (!fingers_.Release(touch.fingerId)) {
        fingers_.Forget(touch.fingerId);
    }
}

// Marks a touch with a red tile without ending the run; a touch in no row leaves no mark.
void InGameUIController::GenerateNoteDie(const TouchCover& touch) {
    const engine::Vec3 t = GetRootPositionHit(touch);
    if (const auto row = touch_judge::RowAt(Spans(), t.y)) {
        gameOver_.PlaceRedTile(*ListNoteActive()[*row],
                               static_cast<int>(t.x / touch_judge::kCellWidth));
    }
}

void InGameUIController::RemoveExpiredRedTiles() {
    gameOver_.RemoveExpiredRedTiles();
}

void InGameUIController::MoveCameraDown(float worldDistance) {
    scroll_.MoveDown(NoteCamera(), worldDistance);
}

// One step of the board: win check, scroll, miss check, self-playing tiles, recycling. Recycling
// has to come last, because the spans and the indices judged from them describe the list as it
// stood after the scroll. The win check comes first, so a list emptied by recycling is noticed on
// the next call.
void InGameUIController::ProcessUpdate(float speed) {
    KeyfallGamePlay& gameplay = *gameplay_;
    const auto& state = gameplay.State();
    if (state.isFinishAllTiles && ListNoteActive().empty() &&
        state.currentState != GameState::WinGame) {
        engine::Log::Info("WIN GAME");
        gameplay.WinGame();
        return;
    }

    scroll_.Step(NoteCamera(), speed);
    const float bottom = GetBottomPosition().y;
    const bool listen = state.isListenThisSong;
    const auto spans = Spans();
    if (const Judgement missed = touch_judge::JudgeScroll(spans, bottom, listen);
        missed.kind == Judgement::Kind::Missed) {
        engine::Log::Info("CurrentGameStage: {}, gameplay.isHackAutoPlay: {}",
                          GameStateName(state.currentState),
                          state.isHackAutoPlay ? "True" : "False");
        Record(missed);
        gameplay.ChangeStatusToGameOver();
        gameOver_.StartMissed(*ListNoteActive()[missed.tile]);
        return;
    }
    if (listen) {
        // Listen mode: the tiles the scroll reaches play themselves.
        for (const std::size_t index : touch_judge::DueTiles(spans, bottom, listen)) {
            NoteSimple* note = ListNoteActive()[index];
            if (note->isClickable) {
                Record(Judgement::Played(index));
            }
            note->Press(fingers_.Find(0));
            // The cast is unchecked and relies on isLongNote being set only on NoteMulti objects.
            // No finger position exists here, so zero is passed.
            if (note->isLongNote) {
                static_cast<NoteMulti*>(note)->OnShowUIWhenPress({0.0f, 0.0f, 0.0f});
            }
        }
    }

    tiles_->Recycle(bottom, [&](NoteSimple& note) {
        // The object comes back as another tile: a finger still on it must not fill that one.
        fingers_.ReleaseAllOn(note);
        note.Reset();
        PushToPool(note);
        // One tile is asked for per tile recycled, and only after the push, so the freed object is
        // already back in the pool.
        gameplay.GenerateNextTile();
    });
}

// Fills the long tiles marked isActiveAuto without a finger, by the same scroll delta as
// OnHoldTouch, until isMoveComplete is set.
void InGameUIController::UpdateAutoFill() {
    for (NoteSimple* note : ListNoteActive()) {
        if (!note->isLongNote) {
            continue;
        }
        auto* multi = static_cast<NoteMulti*>(note);
        if (multi->isActiveAuto && !multi->isMoveComplete) {
            multi->IncreaseActiveHeight(scroll_.Delta().y);
        }
    }
}

// Listening is switched on before the game starts, and the start tile is hidden because the run
// begins here without a press on it.
void InGameUIController::PlayAutoGame() {
    gameplay_->StartListening();
    startObj_->SetActive(false);
    gameplay_->StartGame();
}

void InGameUIController::HackAutoPlay() {
    gameplay_->EnableHackAutoPlay();
    PlayAutoGame();
}

}  // namespace vandor::keyfall
