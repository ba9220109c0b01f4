/*
 * Implements the tap tile and the placement, scoring and pool handling that the other tile kinds
 * build on. SetupInPool ties a note to its pool root, Setup puts it on the board with fresh flags,
 * and Press makes it finished, plays its notes and fades it. Reset parks it under the pool root
 * again. isClickable and isFinish carry the state between these steps, and data must be set before
 * a press, since PlayAndCount reads it unchecked.
 */
#include "gameplay/tiles/NoteSimple.h"

#include "audio/MidiPlayer.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileLayout.h"
#include "gameplay/rules/TouchJudge.h"

namespace vandor::keyfall {

// The sprite is added here so that derived constructors can restyle it at once. colliderOffset
// still has the tap tile's value at this point.
NoteSimple::NoteSimple(InGameUIController& controller, std::string name)
    : engine::Node(std::move(name)),
      controller_(controller),
      sprite_("sprite"),
      box_(controller.Context().Get<engine::HitTester>(), *this, kHitLayer) {
    sprite_.SetParent(this);
    engine::SpriteVisual look;
    look.size = {tile_layout::SpriteWidth(0), static_cast<float>(tile_layout::kTileHeight)};
    sprite_.AddSprite(look);
    box_.SetSize({322.0f, 480.0f});
    box_.SetOffset(colliderOffset);
}

// Tweens of the sprite end by themselves once it is gone.
NoteSimple::~NoteSimple() = default;

void NoteSimple::SetImage(const std::string& image) {
    sprite_.Sprite()->image = image;
}

// Fills in only the two span fields set here and leaves the rule to touch_judge. The accept
// distance is virtual: 480 for a tap tile, 700 for a long one.
float NoteSimple::GetTopHeightForPass() const {
    TileSpan span;
    span.y = BoardY();
    span.acceptPass = GetDistanceAcceptPass();
    return touch_judge::PassLine(span, controller_.Gameplay().State().isListenThisSong);
}

float NoteSimple::GetTopHeightForReset() const {
    // A tile of height 480 at y 1000 gives 1880.
    return BoardY() + static_cast<float>(height) + 400.0f;
}

// Does not clear data, colour or running tweens; Setup deals with those on the next use.
void NoteSimple::Reset() {
    SetParent(poolRoot);
    SetLocalScale({1.0f, 1.0f, 1.0f});
    SetLocalPosition({});
    isFinish = false;
    isClickable = true;
    // A missed tile's blink may have been cut short while its sprite was hidden.
    sprite_.SetActive(true);
}

void NoteSimple::SetupInPool(engine::Node& root) {
    // Set before Reset, which makes this root the parent.
    poolRoot = &root;
    Reset();
}

void NoteSimple::PlaceOnBoard(const TileData& tile, engine::Vec3 spawnPos, int index, int column) {
    tileIndex = index;
    // Only the address is kept, so the tile record must outlive the note's time on the board.
    data = &tile;
    indexColumn = column;
    SetParent(&controller_.LineRoot());
    SetLocalScale({1.0f, 1.0f, 1.0f});
    sprite_.Sprite()->size.x = tile_layout::SpriteWidth(column);
    sprite_.Sprite()->pivot.x = tile_layout::DrawnPivotX(column, sprite_.Sprite()->size.x);
    // Only the spawn position's y is used; x comes from the column.
    SetLocalPosition(
        {tile_layout::ColumnX(column), spawnPos.y + tile_layout::kFixStartHeight, 0.0f});
}

void NoteSimple::StopSpriteAnimations() {
    controller_.Context().Get<engine::TweenManager>().KillTweensOf(sprite_);
}

// The height argument is ignored because a tap tile has a fixed height. Types other than Normal
// keep the hit box they already have.
void NoteSimple::Setup(const TileData& tile, engine::Vec3 spawnPos, int index, int column,
                       int /*tileHeight*/) {
    PlaceOnBoard(tile, spawnPos, index, column);
    if (tile.type == TileType::Normal) {
        const auto hit =
            tile_layout::TapTileHitBox(controller_.Gameplay().State().speedRatio, colliderOffset);
        box_.SetSize(hit.size);
        box_.SetOffset(hit.offset);
    }
    height = tile_layout::kTileHeight;
    isClickable = true;
    isFinish = false;
    // A fade left from the last press would otherwise lower the alpha again. Only alpha is
    // restored, so a bonus tile keeps its tint.
    StopSpriteAnimations();
    sprite_.Sprite()->color.a = 1.0f;
}

void NoteSimple::PlayAndCount() {
    KeyfallGamePlay& gameplay = controller_.Gameplay();
    controller_.Context().Get<MidiPlayer>().PlayPianoNotes(data->notes, gameplay.State().speedRatio,
                                                           true, data->soundDelay);
    gameplay.TileFinished();
    gameplay.IncreaseAndShowScore(1);
    gameplay.Services().achievements.LogAchievement("totalNoteHit", 1);
}

void NoteSimple::Press(const TouchCover* touch) {
    // Recorded even when the press is then ignored.
    touchCover = touch != nullptr ? std::optional<TouchCover>(*touch) : std::nullopt;
    if (!isClickable) {
        return;
    }
    isClickable = false;
    isFinish = true;
    PlayAndCount();
    EffectWhenFinish();
}

void NoteSimple::EffectWhenFinish() {
    // Dims the sprite to a tenth rather than hiding it; the note stays on the board until
    // recycled.
    controller_.Context().Get<engine::TweenManager>().FadeSprite(sprite_, 0.1f, {.duration = 0.1f});
}

}  // namespace vandor::keyfall
