/*
 * Provides the tile whose press starts the game. Press starts the run, hides the tile and logs the
 * song, without scoring or setting isFinish. ResetForNewGame makes it visible and pressable again,
 * and SetLoading swaps its label for a spinner and blocks presses meanwhile.
 */
#include "gameplay/tiles/NoteStart.h"

#include "engine/tween/TweenManager.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/rules/TileLayout.h"

namespace vandor::keyfall {

NoteStart::NoteStart(InGameUIController& controller, std::string name)
    : NoteSimple(controller, std::move(name)),
      background_("bg"),
      textStart_("textStart"),
      loadingAnimation_("loading") {
    background_.SetParent(this);
    background_.SetSortOrder(-1);
    engine::SpriteVisual row;
    // Fully transparent, so the row takes up the board's width without being seen.
    row.color = engine::Color::Rgb(0x000000, 0.0f);
    row.size = {static_cast<float>(tile_layout::kBoardWidth),
                static_cast<float>(tile_layout::kTileHeight)};
    background_.AddSprite(row);

    textStart_.SetParent(this);
    textStart_.SetSortOrder(1);
    textStart_.SetLocalPosition({136.0f, 240.0f, 0.0f});
    engine::TextVisual text;
    text.text = "START";
    text.fontSize = 64.0f;
    text.bold = true;
    textStart_.AddText(text);

    loadingAnimation_.SetParent(this);
    loadingAnimation_.SetSortOrder(1);
    // Half the spinner's size of 60 left of and below the label's point (136, 240), which centres
    // it there.
    loadingAnimation_.SetLocalPosition({106.0f, 210.0f, 0.0f});
    loadingAnimation_.SetActive(false);
    engine::SpriteVisual spinner;
    spinner.color = engine::Color::Rgb(0xffffff, 0.8f);
    spinner.size = {60.0f, 60.0f};
    spinner.cornerRadius = 30.0f;
    loadingAnimation_.AddSprite(spinner);
}

void NoteStart::Press(const TouchCover* touch) {
    touchCover = touch != nullptr ? std::optional<TouchCover>(*touch) : std::nullopt;
    if (!isClickable) {
        return;
    }
    KeyfallGamePlay& gameplay = controller_.Gameplay();
    gameplay.StartGame();
    isClickable = false;
    SetActive(false);
    // The song record may be absent, in which case an empty name is logged.
    const auto& level = gameplay.CachedLevelData();
    gameplay.Services().analytics.LogSongstart(level.songData ? level.songData->name
                                                              : std::string{});
}

// Undoes the hiding done by Press. The label and spinner stay as SetLoading last left them.
void NoteStart::ResetForNewGame() {
    SetActive(true);
    // Comes before the alpha resets, so that no running fade overrides them. Node alpha and sprite
    // colour alpha are separate values, and both are restored.
    controller_.Context().Get<engine::TweenManager>().KillTweensOf(sprite_);
    SetAlpha(1.0f);
    sprite_.Sprite()->color.a = 1.0f;
    isClickable = true;
    isFinish = false;
}

void NoteStart::SetLoading(bool show) {
    loadingAnimation_.SetActive(show);
    textStart_.SetActive(!show);
    // Ending the loading state also makes the tile pressable, whatever its state was before.
    isClickable = !show;
}

}  // namespace vandor::keyfall
