/*
 * Builds the popup's widget tree from fixed measures: a panel centred on the canvas and everything
 * else as its child, placed in panel coordinates with y growing upwards from the bottom edge. The
 * returned struct owns every widget, while parents are linked by plain pointers, so moving the
 * struct leaves the links intact. The stars, the crowns and both messages are only placed here;
 * which of them show is decided at each opening.
 */
#include "gameplay/match/ContinuePopupLayout.h"

#include <string>
#include <utility>

#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kHeight = engine::Stage::kCanvasHeight;
constexpr float kPanelWidth = 900.0f;
constexpr float kPanelHeight = 1100.0f;
// Half of the space left over on each axis goes to either side, which centres the panel.
constexpr float kPanelLeft = (kWidth - kPanelWidth) / 2.0f;
constexpr float kPanelBottom = (kHeight - kPanelHeight) / 2.0f;

std::unique_ptr<engine::Label> MakeLabel(const char* name, float y, float fontSize,
                                         engine::Widget& parent) {
    engine::TextVisual text;
    text.fontSize = fontSize;
    auto label = std::make_unique<engine::Label>(name, text);
    label->SetSize({kPanelWidth - 80.0f, fontSize * 1.5f});
    label->SetLocalPosition({40.0f, y, 0.0f});
    label->SetParent(&parent);
    return label;
}

std::unique_ptr<engine::Button> MakeButton(engine::UiSystem& ui, const char* name,
                                           std::string caption, unsigned colour, float y,
                                           engine::Widget& parent) {
    engine::SpriteVisual sprite;
    sprite.color = engine::Color::Rgb(colour);
    sprite.cornerRadius = 30.0f;
    auto button = std::make_unique<engine::Button>(ui, name, sprite);
    // 700 wide at x 100, so the button has 100 free on either side of the 900 wide panel.
    button->SetSize({kPanelWidth - 200.0f, 130.0f});
    button->SetLocalPosition({100.0f, y, 0.0f});
    engine::TextVisual text;
    text.text = std::move(caption);
    text.fontSize = 48.0f;
    text.bold = true;
    button->AddText(std::move(text));
    button->SetParent(&parent);
    return button;
}

}  // namespace

ContinuePopupLayout BuildContinuePopupLayout(engine::GameContext& context, engine::Widget& root,
                                             int priceToContinue) {
    ContinuePopupLayout layout;
    engine::UiSystem& ui = context.Get<engine::UiSystem>();
    const auto& texts = context.Get<engine::Localization>();

    engine::SpriteVisual panel;
    panel.color = engine::Color::Rgb(0x1E1E2C, 0.95f);
    panel.cornerRadius = 40.0f;
    layout.panel = std::make_unique<engine::Image>("Panel", panel);
    layout.panel->SetSize({kPanelWidth, kPanelHeight});
    layout.panel->SetLocalPosition({kPanelLeft, kPanelBottom, 0.0f});
    layout.panel->SetParent(&root);
    // Refers to the heap object and not to the struct's member, so the children's parent stays
    // valid once the layout is returned.
    engine::Widget& inside = *layout.panel;

    layout.countdown = std::make_unique<CountdownView>(context, "Countdown");
    // The 220 high view spans 800 to 1020 in the panel. Its bar hangs 32 below it, down to 768,
    // which still clears the star row's top at 750.
    layout.countdown->SetLocalPosition(
        {(kPanelWidth - layout.countdown->Size().x) / 2.0f, kPanelHeight - 300.0f, 0.0f});
    layout.countdown->SetParent(&inside);

    layout.starView = std::make_unique<ContinuePopupStars>("StarView");
    layout.starView->SetLocalPosition(
        {(kPanelWidth - layout.starView->Size().x) / 2.0f, kPanelHeight - 460.0f, 0.0f});
    layout.starView->SetParent(&inside);

    // Three crowns of 90 with gaps of 12 take 294, centred as if they took 300. They share the
    // star row's height, so showing both would overlap them.
    layout.crownView = std::make_unique<RecordView>(
        context, "CrownView", 3, engine::Vec2{90.0f, 90.0f}, engine::Vec2{12.0f, 0.0f});
    layout.crownView->SetLocalPosition(
        {(kPanelWidth - 300.0f) / 2.0f, kPanelHeight - 460.0f, 0.0f});
    layout.crownView->SetParent(&inside);

    // The two messages start at 540 and 480 and are 60 high each, so they stack without a gap or
    // an overlap.
    layout.lbSupportiveMessage =
        MakeLabel("SupportiveMessage", kPanelHeight - 560.0f, 40.0f, inside);
    layout.lbEncourageMessage = MakeLabel("EncourageMessage", kPanelHeight - 620.0f, 40.0f, inside);

    layout.btnContinueByDiamond =
        MakeButton(ui, "ContinueByDiamond", texts.Get("pu_continue_btn"), 0x3A7BD5, 260.0f, inside);
    // The price ends just left of the panel's middle, its gem just right of it.
    layout.lbPriceToContinue = MakeLabel("PriceToContinue", 196.0f, 44.0f, inside);
    // Replaces the full width from MakeLabel: from x 40 the label now ends at 450, the panel's
    // middle. With the right alignment, a longer price grows to the left and never reaches the gem
    // at 462.
    layout.lbPriceToContinue->SetSize({kPanelWidth / 2.0f - 40.0f, 66.0f});
    layout.lbPriceToContinue->Text()->align = engine::TextAlign::Right;
    layout.lbPriceToContinue->SetText(std::to_string(priceToContinue));
    engine::SpriteVisual gem;
    gem.image = "InGame/diamond";
    layout.priceDiamond = std::make_unique<engine::Image>("PriceDiamond", gem);
    layout.priceDiamond->SetSize({48.0f, 48.0f});
    // 205 plus half of 48 is 229, the same centre line as the label's 196 plus half of 66.
    layout.priceDiamond->SetLocalPosition({kPanelWidth / 2.0f + 12.0f, 205.0f, 0.0f});
    layout.priceDiamond->SetParent(&inside);
    layout.btnContinueByWatchAds = MakeButton(
        ui, "ContinueByWatchAds", texts.Get("pu_continue_video_btn"), 0x2FA66A, 50.0f, inside);
    return layout;
}

}  // namespace vandor::keyfall
