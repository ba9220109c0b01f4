/*
 * Draws two overlays on the engine's stage: a card that sums up a finished run and a pill with a
 * short status text. Each builds its widgets once, in its constructor, and adds its root to the
 * stage while still inactive. Show then fills in the texts and starts the tweens, and Hide merely
 * switches the root off, so the same widgets serve run after run. The stage and the tween manager
 * work on nodes the overlays own, which is why the destructors detach from both before the members
 * go.
 */
#include "RunEndPanel.h"

#include <cmath>

#include "engine/scene/Stage.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall::desktop {

using engine::Color;
using engine::Vec2;

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kHeight = engine::Stage::kCanvasHeight;
constexpr Vec2 kCardSize{860.0f, 860.0f};
// Tall enough for a reason that wraps onto a second line.
constexpr Vec2 kPillSize{900.0f, 250.0f};
// Heights count upwards from the bottom edge: the card covers 560 to 1420 on the canvas, and the
// hint lies below it at 450.
constexpr float kCardBottom = 560.0f;
constexpr const char* kStar = "\u2605";
const Color kGold = Color::Rgb(0xffd54a);
const Color kStarOff = Color::Rgb(0xffffff, 0.16f);

engine::SpriteVisual Fill(Color color, Vec2 size, float radius = 0.0f) {
    engine::SpriteVisual look;
    look.color = color;
    look.size = size;
    look.cornerRadius = radius;
    return look;
}

// The bottom colour comes first and travels through Fill into color; swapping the two arguments
// turns the gradient upside down.
engine::SpriteVisual Gradient(Color bottom, Color top, Vec2 size, float radius) {
    engine::SpriteVisual look = Fill(bottom, size, radius);
    look.gradient = true;
    look.topColor = top;
    return look;
}

engine::TextVisual Text(float size, Color color, bool bold) {
    engine::TextVisual text;
    text.fontSize = size;
    text.color = color;
    text.bold = bold;
    return text;
}

// position is the lower left corner inside the parent, not the middle, so centred widgets subtract
// their own size first.
void Place(engine::Widget& widget, engine::Node& parent, Vec2 position, Vec2 size) {
    widget.SetParent(&parent);
    widget.SetLocalPosition({position.x, position.y, 0.0f});
    widget.SetSize(size);
}

}  // namespace

// The context must already hold the UiSystem and the Stage, as both are fetched here.
RunEndPanel::RunEndPanel(engine::GameContext& context, std::function<void()> onPlayAgain)
    : context_(context),
      root_("RunEndPanel"),
      dim_("dim", Fill(Color::Rgb(0x05060a, 0.62f), {kWidth, kHeight})),
      card_("card"),
      cardFace_("face", Gradient(Color::Rgb(0x151826), Color::Rgb(0x2a2f47), kCardSize, 56.0f)),
      title_("title", Text(68.0f, kGold, true)),
      song_("song", Text(40.0f, Color::Rgb(0xffffff, 0.6f), false)),
      score_("score", Text(170.0f, Color::Rgb(0xffffff), true)),
      best_("best", Text(36.0f, Color::Rgb(0x5fd0ff), true)),
      playAgain_(context.Get<engine::UiSystem>(), "btnPlayAgain",
                 Gradient(Color::Rgb(0x1aa7ec), Color::Rgb(0x4fd1ff), {540.0f, 120.0f}, 60.0f)),
      playAgainText_("text", Text(50.0f, Color::Rgb(0xffffff), true)),
      hint_("hint", Text(36.0f, Color::Rgb(0xffffff, 0.7f), false)) {
    root_.SetSize({kWidth, kHeight});
    Place(dim_, root_, {0.0f, 0.0f}, {kWidth, kHeight});
    Place(card_, root_, {(kWidth - kCardSize.x) * 0.5f, kCardBottom}, kCardSize);
    Place(cardFace_, card_, {0.0f, 0.0f}, kCardSize);
    // Rows of the card from top to bottom: title 720 to 810, song 660 to 720, stars 500 to 640,
    // score 300 to 490, best 250 to 300, button 70 to 190. Changing one height means checking its
    // neighbours.
    Place(title_, card_, {0.0f, 720.0f}, {kCardSize.x, 90.0f});
    Place(song_, card_, {0.0f, 660.0f}, {kCardSize.x, 60.0f});
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        stars_[i] = std::make_unique<engine::Label>("star" + std::to_string(i),
                                                    Text(118.0f, kStarOff, false));
        stars_[i]->SetText(kStar);
        // Index 2 is the middle star: 430 + 0 - 70 = 360, so its 140 wide box is centred on 430,
        // half the card. Index 0 starts at 80 and index 4 ends at 780, which leaves equal margins;
        // another number of stars needs another offset than 2.
        const float x = kCardSize.x * 0.5f + (static_cast<float>(i) - 2.0f) * 140.0f - 70.0f;
        Place(*stars_[i], card_, {x, 500.0f}, {140.0f, 140.0f});
    }
    Place(score_, card_, {0.0f, 300.0f}, {kCardSize.x, 190.0f});
    Place(best_, card_, {0.0f, 250.0f}, {kCardSize.x, 50.0f});
    Place(playAgain_, card_, {(kCardSize.x - 540.0f) * 0.5f, 70.0f}, {540.0f, 120.0f});
    Place(playAgainText_, playAgain_, {0.0f, 0.0f}, {540.0f, 120.0f});
    playAgainText_.SetText("PLAY AGAIN");
    Place(hint_, root_, {0.0f, kCardBottom - 110.0f}, {kWidth, 60.0f});
    hint_.SetText("Space: play again    Esc: quit");
    playAgain_.AddOnClick(std::move(onPlayAgain));
    // Switched off before it joins the stage, so nothing appears until the first Show.
    root_.SetActive(false);
    context_.Get<engine::Stage>().AddLayer(root_, nullptr, kStageOrder);
}

// The fade, the slide and the star scaling begun by Show act on members of this object, so they
// are stopped before those members are destroyed. Find with a null test, unlike Get in the
// constructor, allows for a manager that is no longer in the context.
RunEndPanel::~RunEndPanel() {
    if (auto* tweens = context_.Find<engine::TweenManager>()) {
        tweens->KillTweensOf(root_);
        tweens->KillTweensOf(card_);
        tweens->KillTweensOf(score_);
        for (auto& star : stars_) {
            tweens->KillTweensOf(*star);
        }
    }
    if (auto* stage = context_.Find<engine::Stage>()) {
        stage->RemoveLayer(root_);
    }
}

void RunEndPanel::Show(const RunSummary& summary) {
    auto& tweens = context_.Get<engine::TweenManager>();
    // Text and colour are set together in each case, because the title still carries those of the
    // previous run.
    switch (summary.ending) {
        case RunSummary::Ending::Won:
            title_.SetText("SONG COMPLETE");
            title_.Text()->color = kGold;
            break;
        case RunSummary::Ending::Lost:
            title_.SetText("GAME OVER");
            title_.Text()->color = Color::Rgb(0xff5a5f);
            break;
        case RunSummary::Ending::Listened:
            title_.SetText("THAT WAS THE SONG");
            title_.Text()->color = Color::Rgb(0x5fd0ff);
            break;
    }
    song_.SetText(summary.songName);
    // An empty text clears a "NEW BEST" left from an earlier run.
    best_.SetText(summary.newBest ? "NEW BEST" : "");
    // The count below waits 0.2 seconds before it starts; without this the last run's score would
    // stand there meanwhile.
    score_.SetText("0");

    root_.SetActive(true);
    root_.SetAlpha(0.0f);
    tweens.FadeAlpha(root_, 1.0f, {.duration = 0.3f, .ease = engine::Ease::OutQuad});
    // Starts 80 units low, at 480, and slides up to 560; x is the same at both ends.
    card_.SetLocalPosition({(kWidth - kCardSize.x) * 0.5f, kCardBottom - 80.0f, 0.0f});
    tweens.MoveLocal(card_, {(kWidth - kCardSize.x) * 0.5f, kCardBottom, 0.0f},
                     {.duration = 0.45f, .ease = engine::Ease::OutCubic});
    const int score = summary.score;
    tweens.Float(0.0f, static_cast<float>(score),
                 {.duration = 0.9f, .delay = 0.2f, .ease = engine::Ease::OutCubic},
                 [this](float value) {
                     // Rounds to the nearest whole number, so 41.6 reads 42 where a plain cast
                     // would show 41. The count ends 1.1 seconds after Show.
                     score_.SetText(std::to_string(static_cast<int>(std::lround(value))));
                 });
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        engine::Label& star = *stars_[i];
        // With 3 stars, indexes 0, 1 and 2 are earned. Unearned stars are reset as well, since an
        // earlier run may have left them gold.
        const bool earned = static_cast<int>(i) < summary.stars;
        star.Text()->color = earned ? kGold : kStarOff;
        star.SetLocalScale(earned ? engine::Vec3{0.2f, 0.2f, 1.0f}
                                  : engine::Vec3{1.0f, 1.0f, 1.0f});
        if (earned) {
            // Each star starts 0.12 seconds after the one before: 0.35, 0.47, 0.59. OutBack grows
            // slightly past full size and settles back, which gives the pop.
            tweens.ScaleTo(star, {1.0f, 1.0f, 1.0f},
                           {.duration = 0.35f,
                            .delay = 0.35f + 0.12f * static_cast<float>(i),
                            .ease = engine::Ease::OutBack});
        }
    }
}

// Texts, colours and scales stay as they were; the next Show sets them again.
void RunEndPanel::Hide() {
    root_.SetActive(false);
}

// Inside the 250 high pill the detail takes 25 to 135 and the text 140 to 230, so the two rows do
// not overlap.
StatusBanner::StatusBanner(engine::GameContext& context)
    : context_(context),
      root_("StatusBanner"),
      pill_("pill", Fill(Color::Rgb(0x0b0d14, 0.78f), kPillSize, 64.0f)),
      text_("text", Text(54.0f, Color::Rgb(0xffffff), true)),
      detail_("detail", Text(34.0f, Color::Rgb(0xffffff, 0.7f), false)) {
    root_.SetSize({kWidth, kHeight});
    Place(pill_, root_, {(kWidth - kPillSize.x) * 0.5f, 1100.0f}, kPillSize);
    Place(text_, pill_, {20.0f, 140.0f}, {kPillSize.x - 40.0f, 90.0f});
    Place(detail_, pill_, {40.0f, 25.0f}, {kPillSize.x - 80.0f, 110.0f});
    root_.SetActive(false);
    context_.Get<engine::Stage>().AddLayer(root_, nullptr, kStageOrder);
}

StatusBanner::~StatusBanner() {
    if (auto* tweens = context_.Find<engine::TweenManager>()) {
        tweens->KillTweensOf(root_);
    }
    if (auto* stage = context_.Find<engine::Stage>()) {
        stage->RemoveLayer(root_);
    }
}

// With no detail the text moves to (250 - 90) * 0.5 = 80; with one it returns to 140. The position
// is set on each call because consecutive calls may differ in this.
void StatusBanner::Show(const std::string& text, const std::string& detail) {
    text_.SetText(text);
    detail_.SetText(detail);
    // Without a detail line the text sits in the middle of the pill.
    text_.SetLocalPosition({20.0f, detail.empty() ? (kPillSize.y - 90.0f) * 0.5f : 140.0f, 0.0f});
    // Fades in only when coming from hidden. A call on a visible banner just swaps the words, so
    // repeated updates do not make it flicker.
    if (!root_.ActiveSelf()) {
        root_.SetActive(true);
        root_.SetAlpha(0.0f);
        context_.Get<engine::TweenManager>().FadeAlpha(root_, 1.0f, {.duration = 0.2f});
    }
}

// Disappears at once, without a fade, and clears the flag that lets the next Show fade in again.
void StatusBanner::Hide() {
    root_.SetActive(false);
}

}  // namespace vandor::keyfall::desktop
