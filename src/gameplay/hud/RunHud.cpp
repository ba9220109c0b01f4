/*
 * Turns run events into changes on the game screen's widgets and particle emitters, which it
 * reaches through the layout and does not own. The star row starts hidden, appears through
 * ShowStars and is hidden at once for trial skins. The bubble emitter is shared: ResetForRun
 * switches it off, ShowPlaying sets a low limit, and ShowStars raises that limit as stars come in.
 */
#include "gameplay/hud/RunHud.h"

#include <algorithm>

#include "engine/tween/TweenManager.h"
#include "gameplay/board/GameScreenLayout.h"

namespace vandor::keyfall {

RunHud::RunHud(engine::GameContext& context, GameScreenLayout& layout)
    : context_(context), layout_(layout) {
    // The star row fades in with the first star.
    layout_.hud.recordviewStars->SetActive(false);
    // Alpha starts at zero so that the first fade has something to climb from.
    layout_.hud.recordviewStars->SetAlpha(0.0f);
}

void RunHud::ShowScore(int total) {
    layout_.hud.lbScoreDisplay->SetText(std::to_string(total));
}

void RunHud::FlashScore(int total) {
    engine::Label& label = *layout_.hud.lbScoreDisplay;
    auto& tweens = context_.Get<engine::TweenManager>();
    // A quick second score would otherwise leave two fades changing the same alpha.
    tweens.KillTweensOf(label);
    label.SetAlpha(0.55f);
    tweens.FadeAlpha(label, 1.0f, {.duration = 0.15f, .ease = engine::Ease::OutQuad});
    ShowScore(total);
}

void RunHud::ShowProgress(float fraction) {
    layout_.hud.progressBar->SetValue(std::clamp(fraction, 0.0f, 1.0f));
}

// The bubbles grow denser with each star up to the fourth; a fifth keeps the limit of 70.
void RunHud::ShowStars(int stars) {
    engine::ParticleEmitter& bubble = *layout_.board.particleBubble;
    switch (stars) {
        case 1:
            bubble.SetMaxParticles(10);
            break;
        case 2:
            bubble.SetMaxParticles(30);
            // After ShowPlaying the emitter has a limit but is still off, so in normal play the
            // bubbles first appear at the second star.
            bubble.SetActive(true);
            bubble.Play();
            break;
        case 3:
            bubble.SetMaxParticles(50);
            break;
        case 4:
            bubble.SetMaxParticles(70);
            break;
        default:
            break;
    }
    RecordView& row = *layout_.hud.recordviewStars;
    // The row is activated before its toggles are set and laid out.
    row.SetVisible(true, 0.25f);
    row.ShowNumRecord(stars, true);
}

void RunHud::HideStarRowInTrial() {
    RecordView& row = *layout_.hud.recordviewStars;
    if (row.ActiveSelf()) {
        // A duration of zero hides the row in this call and cancels any fade-in under way.
        row.SetVisible(false, 0.0f);
    }
}

void RunHud::HideStarsAndScore() {
    layout_.hud.recordviewStars->SetActive(false);
    layout_.hud.lbScoreDisplay->SetActive(false);
    layout_.hud.progressBar->SetActive(false);
}

void RunHud::ResetStars() {
    RecordView& stars = *layout_.hud.recordviewStars;
    // A hidden row can keep its old toggles, because ShowStars sets every one of them before the
    // row is seen again.
    if (stars.ActiveInHierarchy()) {
        stars.ShowNumRecord(0, true);
    }
}

// Clears values and effects but does not change whether the score, the bar or the star row is
// visible.
void RunHud::ResetForRun(const std::string& title, int best) {
    ShowScore(0);
    auto& board = layout_.board;
    board.particleSnow->Stop();
    board.particleSnow->SetActive(false);
    board.particleBubble->Stop();
    board.particleBubble->SetActive(false);
    layout_.hud.infoTile->SetSongInfo(title, best);
    layout_.hud.progressBar->SetValue(0.0f);
}

void RunHud::ShowTileHint(bool show) {
    layout_.hud.tilesContainer->SetActive(show);
}

void RunHud::ShowStopAutoPlay(bool show) {
    layout_.hud.btnStopAutoPlay->SetActive(show);
}

void RunHud::ShowPlaying() {
    auto& board = layout_.board;
    board.particleSnow->SetActive(true);
    board.particleSnow->Play();
    // Only sets the limit; the emitter is not started here.
    board.particleBubble->SetMaxParticles(5);
}

// Starts the bubbles straight away, without waiting for stars. The stop button stays until
// ShowStopAutoPlay(false) is called.
void RunHud::ShowAutoPlay() {
    auto& board = layout_.board;
    board.particleBubble->SetActive(true);
    board.particleBubble->Play();
    board.particleSnow->SetActive(true);
    board.particleSnow->Play();
    ShowStopAutoPlay(true);
}

}  // namespace vandor::keyfall
