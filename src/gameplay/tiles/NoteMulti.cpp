/*
 * Runs a long tile from press to completed hold. Press scores the first point and starts the
 * blink, OnShowUIWhenPress sets the initial fill, and IncreaseActiveHeight raises it as the board
 * scrolls. When the fill reaches the tile's height, OnReleaseTouch pays the remaining points and
 * fades the tile. cacheYHeight carries the fill between these calls, and isMoveComplete keeps the
 * payment to one. Setup must undo all of this, because the objects are reused.
 */
#include "gameplay/tiles/NoteMulti.h"

#include <algorithm>

#include "engine/tween/TweenManager.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::keyfall {

namespace {

// The body of the skins' long tile: inset from the sprite's edges, rounded.
constexpr float kBodyInset = 6.0f;
constexpr float kBodyRadius = 22.0f;

engine::SpriteVisual Plain(engine::Color color, engine::Vec2 size) {
    engine::SpriteVisual look;
    look.color = color;
    look.size = size;
    return look;
}

}  // namespace

NoteMulti::NoteMulti(InGameUIController& controller, std::string name)
    : NoteSimple(controller, std::move(name)),
      background_("bg"),
      objActive_("objActive"),
      tail_("tail"),
      head_("head"),
      blink_("blink"),
      label_("label") {
    // The base constructor has already sized the hit area for a tap tile, so the new offset takes
    // effect only through the box_ calls at the end.
    isLongNote = true;
    colliderOffset = {136.0f, 350.0f};
    // Drawn back to front: background, body, hold indicator (fill and head), blink, label.
    // Pictures are shown untinted: the skin has their colours.
    background_.SetParent(this);
    background_.SetSortOrder(-1);
    background_.AddSprite(
        Plain(engine::Color{1.0f, 1.0f, 1.0f, 0.6f}, {tile_layout::SpriteWidth(0), 480.0f}));
    objActive_.SetParent(this);
    objActive_.SetSortOrder(1);
    objActive_.SetActive(false);
    // Fill and head hang under objActive_, so switching that one node shows or hides both.
    tail_.SetParent(&objActive_);
    tail_.AddSprite(Plain(engine::Color{}, {tile_layout::SpriteWidth(0), 0.0f}));
    head_.SetParent(&objActive_);
    engine::SpriteVisual headLook = Plain(spriteHead[0], {tile_layout::SpriteWidth(0), 96.0f});
    headLook.cornerRadius = 24.0f;
    head_.AddSprite(headLook);
    // The blink lights the tile's rounded body, not the shadow around it.
    blink_.SetParent(this);
    blink_.SetSortOrder(2);
    blink_.SetActive(false);
    blink_.SetLocalPosition({kBodyInset, kBodyInset, 0.0f});
    engine::SpriteVisual blinkLook =
        Plain(engine::Color::Rgb(0xffffff, 0.35f),
              {tile_layout::SpriteWidth(0) - 2.0f * kBodyInset, 480.0f - 2.0f * kBodyInset});
    blinkLook.cornerRadius = kBodyRadius;
    blink_.AddSprite(blinkLook);
    label_.SetParent(this);
    label_.SetSortOrder(3);
    label_.SetActive(false);
    engine::TextVisual text;
    text.fontSize = 72.0f;
    text.bold = true;
    text.align = engine::TextAlign::Left;
    label_.AddText(text);
    box_.SetSize({322.0f, 700.0f});
    box_.SetOffset(colliderOffset);
}

// The background picture is not touched here; Setup picks it from the two stored names, so a new
// skin reaches it at the next Setup.
void NoteMulti::SetImages(const std::string& image, const std::string& wideImage) {
    image_ = image;
    wideImage_ = wideImage;
    SetImage(image);
    // The hold indicator is drawn from the skin's own parts of the long tile.
    tail_.Sprite()->image = image.empty() ? std::string{} : image + "#fill";
    head_.Sprite()->image = image.empty() ? std::string{} : image + "#head";
}

// Replaces the base Setup rather than extending it, so every flag, size and colour a previous use
// changed has to be restored here.
void NoteMulti::Setup(const TileData& tile, engine::Vec3 spawnPos, int index, int column,
                      int tileHeight) {
    PlaceOnBoard(tile, spawnPos, index, column);
    auto& tweens = controller_.Context().Get<engine::TweenManager>();

    // The text is rebuilt only when the score differs from the one last shown.
    if (labelScore_ != tile.score) {
        labelScore_ = tile.score;
        // Appended, not "+" + ...: that form trips a false -Wrestrict in GCC 12's release build.
        std::string text = "+";
        text += std::to_string(tile.score);
        label_.Text()->text = std::move(text);
    }
    // The label's fade lasts half a second and could still be running from the previous use; it
    // would pull the alpha down again after the reset.
    tweens.KillTweensOf(label_);
    label_.SetAlpha(1.0f);
    label_.SetActive(false);

    const float width = tile_layout::SpriteWidth(column);
    background_.Sprite()->image = controller_.Scale() <= 0.8f ? wideImage_ : image_;
    background_.Sprite()->size.x = width;
    tail_.Sprite()->size.x = width;
    head_.Sprite()->size.x = width;
    blink_.Sprite()->size.x = width - 2.0f * kBodyInset;
    // Runs after the widths are set, since each pivot is worked out from the part's own width.
    for (engine::Node* part : {&background_, &tail_, &head_, &blink_}) {
        part->Sprite()->pivot.x = tile_layout::DrawnPivotX(column, part->Sprite()->size.x);
    }

    height = tileHeight;
    // The hit box depends on the speed ratio at the moment of setup.
    const auto hit =
        tile_layout::LongTileHitBox(controller_.Gameplay().State().speedRatio, colliderOffset);
    box_.SetSize(hit.size);
    box_.SetOffset(hit.offset);

    // The body's height is cut to whole steps of 4.8 units, while the background keeps the exact
    // height. A height of 500 gives factor 104 and a body of 499.2, with a blink of 488 inside its
    // insets.
    const int heightFactor = static_cast<int>(static_cast<float>(height) / 4.8f);
    sprite_.Sprite()->size.y = static_cast<float>(heightFactor) * 4.8f;
    background_.Sprite()->size.y = static_cast<float>(height);
    blink_.Sprite()->size.y = static_cast<float>(height) - 2.0f * kBodyInset;
    label_.SetLocalPosition({40.0f, static_cast<float>(height), 0.0f});

    headImage = 0;
    head_.Sprite()->color = spriteHead[0];
    cacheYHeight = 0.0f;
    isClickable = true;
    isFinish = false;
    isMoveComplete = false;
    isActiveAuto = false;
    objActive_.SetActive(false);
    background_.SetActive(true);
    StopBlink();
    // Stops a leftover fade before the colour is restored, or it would go on changing the sprite.
    StopSpriteAnimations();
    sprite_.Sprite()->color = engine::Color{};
}

// Unlike a tap tile, this one does not fade on press, because it stays visible while held.
// isFinish is set already at the press, not at the end of the hold. A null touch skips the touch
// cache and the touch effect.
void NoteMulti::Press(const TouchCover* touch) {
    touchCover = touch != nullptr ? std::optional<TouchCover>(*touch) : std::nullopt;
    if (!isClickable) {
        return;
    }
    isClickable = false;
    isFinish = true;
    isMoveComplete = false;
    if (touch != nullptr) {
        controller_.CacheTouchForNote(*touch, *this);
    }
    PlayAndCount();
    const bool listening = controller_.Gameplay().State().isListenThisSong;
    if (listening) {
        isActiveAuto = true;
    }
    StartBlink();
    if (!listening && touch != nullptr) {
        controller_.TouchEffects().OnTouchDown(*this, controller_.ScreenToWorld(*touch));
    }
}

void NoteMulti::OnShowUIWhenPress(engine::Vec3 touch) {
    // With the tile at y 1000, a touch at 1400 gives a fill of 560; a touch at 1100 would give 260
    // and is raised to 320.
    cacheYHeight = std::max(touch.y + 160.0f - BoardY(), 320.0f);
    SetupActiveHeight();
    objActive_.SetActive(true);
}

// The fill is capped at the tile's height, and the tail stops 48 / scale units short of it, where
// the head is placed. At scale 1 a fill of 560 gives a factor of about 106.7, a tail of 512 and a
// head at y 512.
void NoteMulti::SetupActiveHeight() {
    const float scale = controller_.Scale();
    const float filled = std::min(cacheYHeight, static_cast<float>(height));
    tailScaleFactor = filled / 4.8f - 10.0f / scale;
    tail_.Sprite()->size.y = std::max(tailScaleFactor * 4.8f, 0.0f);
    head_.SetLocalPosition({0.0f, filled - 48.0f / scale, 0.0f});
}

void NoteMulti::IncreaseActiveHeight(float addY) {
    // Converts world units to board units: a scroll of 8 at scale 0.8 adds 10.
    cacheYHeight += addY / controller_.Scale();
    if (cacheYHeight < static_cast<float>(height)) {
        SetupActiveHeight();
        return;
    }
    headImage = 1;
    head_.Sprite()->color = spriteHead[1];
    SetupActiveHeight();
    OnReleaseTouch();
}

// Pays out once per setup; later calls stop at isMoveComplete. IncreaseActiveHeight calls this
// when the hold is complete.
void NoteMulti::OnReleaseTouch() {
    if (isMoveComplete) {
        return;
    }
    isMoveComplete = true;
    label_.SetActive(true);
    // The press already gave one point, so a tile worth 5 adds 4 here and matches its "+5" label.
    controller_.Gameplay().IncreaseAndShowScore(data->score - 1);
    EffectWhenFinish();
    StopBlink();
}

// Ends the blink and the touch effect only; it pays nothing and leaves isMoveComplete as it is.
void NoteMulti::OnKeepTouchEnd() {
    StopBlink();
    controller_.TouchEffects().OnTouchUp(*this);
}

// Leaves just the dimmed body and the fading score label; Setup brings the other parts back.
void NoteMulti::EffectWhenFinish() {
    auto& tweens = controller_.Context().Get<engine::TweenManager>();
    background_.SetActive(false);
    objActive_.SetActive(false);
    tweens.FadeSprite(sprite_, 0.25f, {.duration = 0.1f});
    tweens.FadeAlpha(label_, 0.1f, {.duration = 0.5f});
}

void NoteMulti::StartBlink() {
    // Must be set before BlinkStep, which does nothing while the flag is false.
    blinkPlaying_ = true;
    blink_.SetActive(true);
    BlinkStep(true);
}

void NoteMulti::StopBlink() {
    // Cleared first, so a fade callback that still arrives cannot start another step.
    blinkPlaying_ = false;
    controller_.Context().Get<engine::TweenManager>().KillTweensOf(blink_);
    blink_.SetActive(false);
}

// The blink pulses the overlay between bright and dim until it is stopped.
void NoteMulti::BlinkStep(bool dim) {
    if (!blinkPlaying_) {
        return;
    }
    // Each finished fade starts the opposite one, so a full pulse takes 0.4 seconds.
    controller_.Context().Get<engine::TweenManager>().FadeSprite(
        blink_, dim ? 0.1f : 0.45f, {.duration = 0.2f}, [this, dim] { BlinkStep(!dim); });
}

}  // namespace vandor::keyfall
