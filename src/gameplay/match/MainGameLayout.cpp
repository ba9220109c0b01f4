/*
 * Builds the game screen's own widgets under two children of the root: a full-size black cover and
 * a loading panel that holds the bar, the message and the two error buttons. Because they are
 * separate, the cover can go on its own timer while the panel stays until the run starts.
 * Positions are mostly fractions of the canvas, measured from the lower left.
 */
#include "gameplay/match/MainGameLayout.h"

#include <string>
#include <utility>

#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kHeight = engine::Stage::kCanvasHeight;
constexpr float kButtonWidth = 360.0f;
constexpr float kButtonHeight = 120.0f;
// The board's title card lies across the middle of the screen (about 760 to 1000 up):
// the loading text and its bar stay above it, the error's buttons below it.
constexpr float kMessageY = kHeight * 0.6f;
// Just under the message: the two lower edges lie 0.6 - 0.5625 = 0.0375 of the canvas height
// apart.
constexpr float kProgressY = kHeight * 0.5625f;
constexpr float kButtonsY = kHeight * 0.29f;

// Only the name, the caption and x differ between the buttons; the row's height is fixed, so both
// stay level.
std::unique_ptr<engine::Button> MakeButton(engine::UiSystem& ui, const char* name,
                                           std::string caption, float x, engine::Widget& parent) {
    engine::SpriteVisual sprite;
    sprite.color = engine::Color::Rgb(0x3A7BD5);
    sprite.cornerRadius = 24.0f;
    auto button = std::make_unique<engine::Button>(ui, name, sprite);
    button->SetSize({kButtonWidth, kButtonHeight});
    button->SetLocalPosition({x, kButtonsY, 0.0f});
    button->SetParent(&parent);
    engine::TextVisual text;
    text.text = std::move(caption);
    text.fontSize = 44.0f;
    button->AddText(std::move(text));
    return button;
}

}  // namespace

MainGameLayout BuildMainGameLayout(engine::GameContext& context, engine::Widget& root) {
    MainGameLayout layout;
    engine::UiSystem& ui = context.Get<engine::UiSystem>();

    engine::SpriteVisual black;
    black.color = {0.0f, 0.0f, 0.0f, 1.0f};
    layout.cover = std::make_unique<engine::Image>("Cover", black);
    layout.cover->SetSize({kWidth, kHeight});
    layout.cover->SetParent(&root);
    // A plain pointer to the image that `cover` owns. It stays good when the layout is moved, but
    // not if the cover is replaced.
    layout.listToDisable.push_back(layout.cover.get());

    // One parent for all loading widgets, so switching it off hides the bar, the message and the
    // buttons at once, whatever each of them is set to.
    layout.loaderPanel = std::make_unique<engine::Widget>("LevelLoader");
    layout.loaderPanel->SetSize({kWidth, kHeight});
    layout.loaderPanel->SetParent(&root);

    engine::SpriteVisual track;
    track.color = engine::Color::Rgb(0x2B2B3A);
    track.cornerRadius = 12.0f;
    engine::SpriteVisual fill;
    fill.color = engine::Color::Rgb(0x58C4F6);
    fill.cornerRadius = 12.0f;
    layout.progressbar = std::make_unique<engine::Slider>("ProgressBar", track, fill);
    layout.progressbar->SetSize({kWidth * 0.7f, 32.0f});
    // 0.15 on the left plus 0.7 of width leaves 0.15 on the right, so the bar is centred; the
    // message does the same with 0.1 and 0.8.
    layout.progressbar->SetLocalPosition({kWidth * 0.15f, kProgressY, 0.0f});
    layout.progressbar->SetParent(layout.loaderPanel.get());

    engine::TextVisual text;
    text.fontSize = 44.0f;
    layout.lbMessage = std::make_unique<engine::Label>("Message", text);
    layout.lbMessage->SetSize({kWidth * 0.8f, 80.0f});
    layout.lbMessage->SetLocalPosition({kWidth * 0.1f, kMessageY, 0.0f});
    layout.lbMessage->SetParent(layout.loaderPanel.get());

    const float gap = 60.0f;
    // Centres both buttons and the gap as one block of 360 + 60 + 360 = 780. On a canvas 1080 wide
    // the left button would start at 150 and the right one at 570.
    const float left = (kWidth - 2.0f * kButtonWidth - gap) / 2.0f;
    const auto& texts = context.Get<engine::Localization>();
    layout.backButton =
        MakeButton(ui, "BackButton", texts.Get("btn_back"), left, *layout.loaderPanel);
    layout.retryButton = MakeButton(ui, "RetryButton", texts.Get("btn_retry"),
                                    left + kButtonWidth + gap, *layout.loaderPanel);
    return layout;
}

}  // namespace vandor::keyfall
