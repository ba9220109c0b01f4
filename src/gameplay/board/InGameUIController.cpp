#include "gameplay/board/InGameUIController.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <random>

#include "audio/MidiPlayer.h"
#include "engine/core/Log.h"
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

bool SpanContains(const NoteSimple& note, float y) {
    return y >= note.BoardY() && y <= note.BoardY() + static_cast<float>(note.height);
}

}  // namespace

InGameUIController::InGameUIController(engine::GameContext& context) : context_(context) {
    // The tiles' hit areas and tweens need these; made first, they are destroyed last.
    context_.Get<engine::HitTester>();
    context_.Get<engine::TweenManager>();
    context_.Get<DiamondEffectController>();
    listNoteActive_.reserve(200);
    listBonusTiles_.reserve(8);
    recycleScratch_.reserve(maxCacheDefault);
}

InGameUIController::~InGameUIController() {
    Teardown();
}

BoardLayout& InGameUIController::Board() {
    return gameplay_->Screen().board;
}

engine::Node& InGameUIController::LineRoot() {
    return *Board().lineRoot;
}

engine::Camera& InGameUIController::NoteCamera() {
    return *Board().camera;
}

const engine::Camera& InGameUIController::NoteCamera() const {
    return *gameplay_->Screen().board.camera;
}

void InGameUIController::Setup(KeyfallGamePlay& gameplay) {
    if (gameplay_ == &gameplay) {
        return;
    }
    Teardown();
    gameplay_ = &gameplay;
    BoardLayout& board = Board();
    scale_ = board.scale;
    EnsureTouchEffects();
    LoadSkin(gameplay.Services().skins.SelectedSkinGame());

    for (int i = 0; i < maxCacheDefault; ++i) {
        auto simple = std::make_unique<NoteSimple>(*this, "simple_" + std::to_string(i));
        simple->isLongNote = false;
        ApplySkin(*simple);
        simple->SetupInPool(*board.poolRoot);
        poolNoteSimple_.push_back(simple.get());
        ownedSimple_.push_back(std::move(simple));

        auto multi = std::make_unique<NoteMulti>(*this, "multi_" + std::to_string(i));
        ApplySkin(*multi);
        multi->SetupInPool(*board.poolRoot);
        poolNoteMulti_.push_back(multi.get());
        ownedMulti_.push_back(std::move(multi));
    }

    startObj_ = std::make_unique<NoteStart>(*this);
    ApplySkin(*startObj_);
    std::uniform_int_distribution<int> anyColumn(0, INT_MAX);
    startColumn_ = anyColumn(gameplay.Random()) % tile_layout::kColumns;
    SetupNodeStart(startColumn_);
}

void InGameUIController::Teardown() {
    gameOverRoutine_.Stop();
    blinkRoutine_.Stop();
    listNoteActive_.clear();
    listBonusTiles_.clear();
    poolNoteSimple_.clear();
    poolNoteMulti_.clear();
    dicTouch_.clear();
    dicTouchCover_.clear();
    redTiles_.clear();
    noteTouchEffect_.reset();
    touchEffect_.reset();
    startObj_.reset();
    ownedSimple_.clear();
    ownedMulti_.clear();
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
    noteTouchEffect_->SetGlowImage(skin_.glow);
}

void InGameUIController::LoadSkin(int skin) {
    const platform::Resources& resources = context_.Platform().resources;
    skin_ = LoadSkinResources(resources, skin);
    // The skin's picture shows as drawn (a white tint); without one the layout's
    // dark fill stays.
    engine::SpriteVisual& backdrop = *Board().background->Sprite();
    backdrop.image = skin_.background;
    backdrop.color =
        resources.Exists(skin_.background) ? engine::Color{} : BoardLayout::kBackdropFill;
    if (noteTouchEffect_) {
        noteTouchEffect_->SetGlowImage(skin_.glow);
    }
    for (auto& simple : ownedSimple_) {
        ApplySkin(*simple);
    }
    for (auto& multi : ownedMulti_) {
        ApplySkin(*multi);
    }
    if (startObj_) {
        ApplySkin(*startObj_);
    }
}

void InGameUIController::ApplySkin(NoteSimple& note) {
    if (auto* multi = dynamic_cast<NoteMulti*>(&note)) {
        multi->SetImages(skin_.longNote, skin_.longNote43);
        multi->colliderOffset = skin_.longColliderOffset;
    } else if (dynamic_cast<NoteStart*>(&note) != nullptr) {
        note.SetImage(skin_.startTile);
        note.colliderOffset = skin_.normalColliderOffset;
    } else {
        note.SetImage(skin_.normalNote);
        note.colliderOffset = skin_.normalColliderOffset;
    }
    note.Box().SetOffset(note.colliderOffset);
}

void InGameUIController::SetupNodeStart(int column) {
    startObj_->SetParent(&LineRoot());
    startObj_->SetLocalScale({1.0f, 1.0f, 1.0f});
    startObj_->SpriteNode().Sprite()->size.x = tile_layout::SpriteWidth(column);
    startObj_->indexColumn = column;
    startObj_->SetLocalPosition({tile_layout::ColumnX(column), 0.0f, 0.0f});
}

void InGameUIController::ResetForNewGame(bool tryUseSkin) {
    if (tryUseSkin) {
        LoadSkin(gameplay_->Services().skins.TrialSkinId());
    }
    // A sequence of the last run must not end this one.
    gameOverRoutine_.Stop();
    blinkRoutine_.Stop();
    auto& tweens = context_.Get<engine::TweenManager>();
    tweens.KillTweensOf(NoteCamera());
    NoteCamera().SetLocalPosition({});
    startObj_->ResetForNewGame();
    for (NoteSimple* note : listNoteActive_) {
        PushToPool(*note);
    }
    listNoteActive_.clear();
    listBonusTiles_.clear();
    gameStarted = false;
    dicTouchCover_.clear();
    EnsureTouchEffects();
    // Fingers whose release was never seen still hold a glow; it goes back with the others.
    for (auto& [finger, held] : dicTouch_) {
        held->OnKeepTouchEnd();
    }
    dicTouch_.clear();
    noteTouchEffect_->OnGameReset();
}

NoteSimple& InGameUIController::PopSimple(const std::string& name) {
    if (poolNoteSimple_.empty()) {
        auto simple = std::make_unique<NoteSimple>(*this, name);
        simple->isLongNote = false;
        ApplySkin(*simple);
        simple->SetupInPool(*Board().poolRoot);
        poolNoteSimple_.push_back(simple.get());
        ownedSimple_.push_back(std::move(simple));
    }
    NoteSimple* note = poolNoteSimple_.front();
    poolNoteSimple_.pop_front();
    return *note;
}

NoteMulti& InGameUIController::PopMulti(const std::string& name) {
    if (poolNoteMulti_.empty()) {
        auto multi = std::make_unique<NoteMulti>(*this, name);
        ApplySkin(*multi);
        multi->SetupInPool(*Board().poolRoot);
        poolNoteMulti_.push_back(multi.get());
        ownedMulti_.push_back(std::move(multi));
    }
    NoteMulti* note = poolNoteMulti_.front();
    poolNoteMulti_.pop_front();
    return *note;
}

void InGameUIController::PushToPool(NoteSimple& note) {
    note.Reset();
    if (note.isLongNote) {
        poolNoteMulti_.push_back(static_cast<NoteMulti*>(&note));
    } else {
        poolNoteSimple_.push_back(&note);
    }
}

NoteBonus& InGameUIController::CreateBonusTile(BonusType bonusType) {
    auto bonus = std::make_unique<NoteBonus>(*this, "bonus");
    bonus->isLongNote = false;
    bonus->bonusType = bonusType;
    bonus->poolRoot = Board().poolRoot.get();
    listBonusTiles_.push_back(std::move(bonus));
    return *listBonusTiles_.back();
}

NoteSimple& InGameUIController::CreateNewNote(const TileData& data, engine::Vec3 spawnPos,
                                              int tileIndex, int column, int height,
                                              bool withBonusTile, BonusType bonusType) {
    NoteSimple* note = nullptr;
    if (data.type == TileType::LongNote) {
        NoteMulti& multi = PopMulti("multi_buffer");
        multi.Setup(data, spawnPos, tileIndex, column, height);
        note = &multi;
    } else {
        NoteSimple& simple = PopSimple("simple_buffer");
        simple.Setup(data, spawnPos, tileIndex, column, height);
        note = &simple;
    }
    std::erase(listNoteActive_, note);
    listNoteActive_.push_back(note);
    if (withBonusTile) {
        NoteBonus& bonus = CreateBonusTile(bonusType);
        const int bonusColumn = column - 2 >= 0 ? column - 2 : column + 2;
        bonus.NoteSimple::Setup(data, spawnPos, tileIndex, bonusColumn, height);
    }
    return *note;
}

NoteSimple* InGameUIController::GetLastNoteGenerate() {
    if (listNoteActive_.empty()) {
        engine::Log::Warning("Could return last generated note, returning null");
        return nullptr;
    }
    return listNoteActive_.back();
}

engine::Vec3 InGameUIController::ScreenToWorld(engine::Vec2 pixel) const {
    const auto& screen = context_.Platform().screen;
    return NoteCamera().ScreenToWorld(pixel, static_cast<float>(screen.Width()),
                                      static_cast<float>(screen.Height()));
}

engine::Vec3 InGameUIController::ScreenToWorld(const TouchCover& touch) const {
    return ScreenToWorld(engine::Vec2{touch.position.x, touch.position.y});
}

engine::Vec2 InGameUIController::BoardToScreen(engine::Vec2 board) const {
    const auto& screen = context_.Platform().screen;
    const engine::Vec3 world =
        gameplay_->Screen().board.lineRoot->TransformPoint({board.x, board.y, 0.0f});
    return NoteCamera().WorldToScreen(world, static_cast<float>(screen.Width()),
                                      static_cast<float>(screen.Height()));
}

engine::Vec3 InGameUIController::GetBottomPosition() {
    BoardLayout& board = Board();
    board.screenTouchPos->SetWorldPosition(board.bottomRightLocation->WorldPosition());
    return board.screenTouchPos->LocalPosition();
}

engine::Vec3 InGameUIController::GetRootPositionHit(const TouchCover& touch) {
    BoardLayout& board = Board();
    board.screenTouchPos->SetWorldPosition(ScreenToWorld(touch));
    return board.screenTouchPos->LocalPosition();
}

void InGameUIController::OnProcessInputControl() {
    if (!canTouch || gameplay_ == nullptr) {
        return;
    }
    const platform::Input& input = context_.Platform().input;
    if (input.TouchCount() == 0) {
        // Listen mode presses tiles with this finger's record.
        dicTouchCover_.try_emplace(0, TouchCover(0));
        return;
    }
    for (int i = 0; i < input.TouchCount(); ++i) {
        const platform::Touch touch = input.GetTouch(i);
        auto [entry, created] =
            dicTouchCover_.try_emplace(touch.fingerId, TouchCover(touch.fingerId));
        entry->second.position = {touch.x, touch.y, 0.0f};
        entry->second.phase = touch.phase;
        // A copy: a release may forget the finger's record while it is handled.
        TouchCover record = entry->second;
        ProcessControlTouch(record);
    }
}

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
    ReleaseHeldTile(touch.fingerId);
    const engine::Vec3 world = ScreenToWorld(touch);
    auto& hits = context_.Get<engine::HitTester>();
    if (const auto tiles = hits.HitAll(world, NoteSimple::kHitLayer); !tiles.empty()) {
        PressTile(PickTile(tiles), touch);
        return;
    }
    if (hits.Hit(world, BoardLayout::kBackgroundHitLayer) == nullptr) {
        return;
    }
    const GameState state = gameplay_->currentState;
    if (state == GameState::Playing || state == GameState::AutoPlay) {
        if (CheckGameOver(touch)) {
            GameOverByPressWrong(touch);
        }
    } else if (state == GameState::Continue) {
        gameplay_->StartGame();
    }
}

engine::Node& InGameUIController::PickTile(const std::vector<engine::Node*>& hits) const {
    // Hit areas grow with the speed and reach into the neighbouring rows and columns, so a
    // finger on the tile to play may also be over a played one: the one it can act on wins.
    if (gameplay_->currentState != GameState::Playing) {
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
    if (gameplay_->currentState != GameState::Playing && Contains(lowerName_, "start")) {
        if (auto* start = dynamic_cast<NoteStart*>(&hit)) {
            start->Press(&touch);
        }
    }
    const GameState state = gameplay_->currentState;
    if (state != GameState::Playing && state != GameState::Continue &&
        state != GameState::AutoPlay) {
        return;
    }
    if (state == GameState::Continue) {
        gameplay_->StartGame();
    }
    if (Contains(lowerName_, "simple_")) {
        if (auto* simple = dynamic_cast<NoteSimple*>(&hit);
            simple != nullptr && CanTouchNote(*simple)) {
            simple->Press(&touch);
        }
    } else if (Contains(lowerName_, "multi_")) {
        if (auto* multi = dynamic_cast<NoteMulti*>(&hit);
            multi != nullptr && CanTouchNote(*multi)) {
            multi->Press(&touch);
            multi->OnShowUIWhenPress(GetRootPositionHit(touch));
        }
    } else if (Contains(lowerName_, "bonus")) {
        if (auto* bonus = dynamic_cast<NoteBonus*>(&hit)) {
            bonus->Press(nullptr);
        }
    }
}

bool InGameUIController::CanTouchNote(const NoteSimple& note) const {
    const auto first = std::find_if(listNoteActive_.begin(), listNoteActive_.end(),
                                    [](const NoteSimple* n) { return n->isClickable; });
    if (first == listNoteActive_.end()) {
        return false;
    }
    if (*first == &note) {
        return true;
    }
    if ((*first)->Data().subType != TileType::Dual) {
        return false;
    }
    const auto k = static_cast<std::size_t>(first - listNoteActive_.begin());
    const std::size_t last = listNoteActive_.size() - 1;
    if (k == 0) {
        return listNoteActive_.size() > 1 && listNoteActive_[1] == &note;
    }
    if (k == last) {
        return listNoteActive_[k - 1] == &note;
    }
    return listNoteActive_[k - 1] == &note || listNoteActive_[k + 1] == &note;
}

bool InGameUIController::CheckGameOver(const TouchCover& touch) {
    const engine::Vec3 t = GetRootPositionHit(touch);
    if (!(t.y > startObj_->BoardY() + 480.0f)) {
        return false;
    }
    const std::size_t lowest = std::min<std::size_t>(6, listNoteActive_.size());
    for (std::size_t i = 0; i < lowest; ++i) {
        const NoteSimple& note = *listNoteActive_[i];
        if (SpanContains(note, t.y)) {
            return t.x < note.BoardX() || t.x > note.BoardX() + static_cast<float>(tileWidth);
        }
    }
    return false;
}

void InGameUIController::GameOverByPressWrong(const TouchCover& touch) {
    gameplay_->Services().achievements.LogAchievement("totalMiss", 1);
    gameplay_->ChangeStatusToGameOver();
    gameOverRoutine_.Start(context_.Routines(), RoutineGameOverByPressWrong(touch));
}

void InGameUIController::CacheTouchForNote(const TouchCover& touch, NoteMulti& note) {
    dicTouch_[touch.fingerId] = &note;
}

void InGameUIController::OnHoldTouch(const TouchCover& touch) {
    auto held = dicTouch_.find(touch.fingerId);
    if (held == dicTouch_.end()) {
        return;
    }
    NoteMulti* note = held->second;
    if (note->isMoveComplete) {
        ResetTouch(touch);
    }
    note->OnKeepTouch();
    note->IncreaseActiveHeight(cacheDeltaMove.y);
}

void InGameUIController::ResetTouch(const TouchCover& touch) {
    if (!ReleaseHeldTile(touch.fingerId)) {
        dicTouchCover_.erase(touch.fingerId);
    }
}

bool InGameUIController::ReleaseHeldTile(int fingerId) {
    auto held = dicTouch_.find(fingerId);
    if (held == dicTouch_.end()) {
        return false;
    }
    NoteMulti* note = held->second;
    dicTouch_.erase(held);
    note->OnKeepTouchEnd();
    return true;
}

void InGameUIController::ReleaseFingersOn(const NoteSimple& note) {
    NoteMulti* held = nullptr;
    std::erase_if(dicTouch_, [&](const auto& entry) {
        if (entry.second != &note) {
            return false;
        }
        held = entry.second;
        return true;
    });
    if (held != nullptr) {
        held->OnKeepTouchEnd();
    }
}

void InGameUIController::GenerateNoteDie(const TouchCover& touch) {
    const engine::Vec3 t = GetRootPositionHit(touch);
    const NoteSimple* row = nullptr;
    for (const NoteSimple* note : listNoteActive_) {
        if (SpanContains(*note, t.y)) {
            row = note;
        }
    }
    if (row == nullptr) {
        return;
    }
    // A 272-unit grid, not the tile columns: the red tile marks the cell the finger hit.
    const float x =
        static_cast<float>(tileWidth) * static_cast<float>(static_cast<int>(t.x / tileWidth));
    auto die = std::make_unique<NoteDie>();
    die->SetParent(&LineRoot());
    die->SetLocalScale({1.0f, 1.0f, 1.0f});
    die->SetLocalPosition({x, row->BoardY(), row->LocalPosition().z});
    die->Setup(row->height);
    redTiles_.push_back({std::move(die), context_.Clock().Time() + kRedTileSeconds});
}

void InGameUIController::RemoveExpiredRedTiles() {
    if (redTiles_.empty()) {
        return;
    }
    const float now = context_.Clock().Time();
    std::erase_if(redTiles_, [now](const RedTile& red) { return red.expiresAt <= now; });
}

void InGameUIController::MoveCameraDown(float worldDistance) {
    engine::Camera& camera = NoteCamera();
    const engine::Vec3 c = camera.LocalPosition();
    context_.Get<engine::TweenManager>().MoveLocal(
        camera, {c.x, c.y - worldDistance, c.z}, {.duration = 0.5f, .ease = engine::Ease::OutQuad});
}

engine::Routine InGameUIController::RoutineGameOverByPressWrong(TouchCover touch) {
    GenerateNoteDie(touch);
    context_.Get<MidiPlayer>().PlayPianoNote(PIANO_NOTE_GAME_OVER, -1.0f);
    co_await engine::WaitSeconds{0.4f};
    if (listNoteActive_.size() > 1) {
        const float bottom = GetBottomPosition().y;
        auto clickable = std::find_if(listNoteActive_.begin(), listNoteActive_.end(),
                                      [](const NoteSimple* n) { return n->isClickable; });
        NoteSimple* lowest =
            clickable != listNoteActive_.end() ? *clickable : listNoteActive_.front();
        lowest->ResetClickable();
        // Brings that tile's bottom edge to the screen's bottom edge.
        MoveCameraDown((bottom - lowest->BoardY()) * scale_);
        co_await engine::WaitSeconds{0.8f};
    }
    gameplay_->ProcessGameOverEvent();
}

engine::Routine InGameUIController::RoutineGameOverByMissing(NoteSimple* note) {
    context_.Get<MidiPlayer>().PlayPianoNote(PIANO_NOTE_GAME_OVER, -1.0f);
    co_await engine::WaitSeconds{0.4f};
    MoveCameraDown(note->GetDistanceAcceptPass() * scale_);
    co_await engine::WaitSeconds{0.4f};
    blinkRoutine_.Start(context_.Routines(), EffectDieByMissing(note));
    co_await engine::WaitSeconds{0.5f};
    note->ResetClickable();
    gameplay_->ProcessGameOverEvent();
}

engine::Routine InGameUIController::EffectDieByMissing(NoteSimple* note) {
    for (int step = 0; step < 8; ++step) {
        note->SpriteNode().SetActive(step % 2 == 0);
        co_await engine::WaitSeconds{0.1f};
    }
    note->SpriteNode().SetActive(true);
}

void InGameUIController::ProcessUpdate(float speed) {
    KeyfallGamePlay& gameplay = *gameplay_;
    if (gameplay.isFinishAllTiles && listNoteActive_.empty() &&
        gameplay.currentState != GameState::WinGame) {
        engine::Log::Info("WIN GAME");
        gameplay.WinGame();
        return;
    }

    engine::Camera& camera = NoteCamera();
    oldPos = camera.LocalPosition();
    camera.SetLocalPosition(
        {oldPos.x, oldPos.y + speed * context_.Clock().SmoothDeltaTime(), oldPos.z});
    newPos = camera.LocalPosition();
    cacheDeltaMove = newPos - oldPos;

    const float bottom = GetBottomPosition().y;

    for (NoteSimple* note : listNoteActive_) {
        if (note->isFinish) {
            continue;
        }
        if (bottom <= note->GetTopHeightForPass()) {
            break;
        }
        if (!gameplay.isListenThisSong) {
            engine::Log::Info("CurrentGameStage: {}, gameplay.isHackAutoPlay: {}",
                              GameStateName(gameplay.currentState),
                              gameplay.isHackAutoPlay ? "True" : "False");
            gameplay.ChangeStatusToGameOver();
            gameOverRoutine_.Start(context_.Routines(), RoutineGameOverByMissing(note));
            return;
        }
        auto finger = dicTouchCover_.find(0);
        note->Press(finger != dicTouchCover_.end() ? &finger->second : nullptr);
        if (note->isLongNote) {
            static_cast<NoteMulti*>(note)->OnShowUIWhenPress({0.0f, 0.0f, 0.0f});
        }
    }

    // Played tiles whose top edge is more than 400 units below the screen, oldest first.
    recycleScratch_.clear();
    for (NoteSimple* note : listNoteActive_) {
        if (!note->isFinish) {
            continue;
        }
        if (!(bottom > note->GetTopHeightForReset())) {
            break;
        }
        recycleScratch_.push_back(note);
    }
    for (NoteSimple* note : recycleScratch_) {
        std::erase(listNoteActive_, note);
        // The object comes back as another tile: a finger still on it must not fill that one.
        ReleaseFingersOn(*note);
        note->Reset();
        PushToPool(*note);
        gameplay.GenerateNextTile();
    }
}

void InGameUIController::UpdateAutoFill() {
    for (NoteSimple* note : listNoteActive_) {
        if (!note->isLongNote) {
            continue;
        }
        auto* multi = static_cast<NoteMulti*>(note);
        if (multi->isActiveAuto && !multi->isMoveComplete) {
            multi->IncreaseActiveHeight(cacheDeltaMove.y);
        }
    }
}

void InGameUIController::PlayAutoGame() {
    gameplay_->isListenThisSong = true;
    startObj_->SetActive(false);
    gameplay_->StartGame();
}

void InGameUIController::HackAutoPlay() {
    gameplay_->isHackAutoPlay = true;
    PlayAutoGame();
}

}  // namespace vandor::keyfall
