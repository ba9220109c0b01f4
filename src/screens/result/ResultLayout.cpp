/*
 * Creates the widgets of the result screen at fixed canvas positions and fills in the captions
 * that do not change. BuildResultLayout passes one ResultLayout through four builders, each adding
 * its own band of the screen from the top down and storing the widgets in the struct that owns
 * them. The bands are placed by absolute numbers and not by each other's size, so moving or
 * enlarging one means checking its neighbours. Scores, rewards and song models are left for the
 * controller to set.
 */
#include "screens/result/ResultLayout.h"

#include <string>
#include <utility>

#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
// Centres a song card on the canvas; the card, the suggested song and the row of three buttons
// share this left edge.
constexpr float kMargin = (kWidth - SongItemView::kWidth) / 2.0f;
constexpr float kIconSize = 72.0f;
const engine::Color kReplayColor = engine::Color::Rgb(0x3a6fd8);
const engine::Color kMenuColor = engine::Color::Rgb(0x4a4f66);
const engine::Color kVideoColor = engine::Color::Rgb(0x2bb673);
const engine::Color kShareColor = engine::Color::Rgb(0x2a2e3f);
const engine::Color kNewBestColor = engine::Color::Rgb(0xffcc33);
const engine::Color kCaptionColor = engine::Color::Rgb(0xa8adc2);
const engine::Color kBackgroundBottom = engine::Color::Rgb(0x151a2e);
const engine::Color kBackgroundTop = engine::Color::Rgb(0x07080d);

using namespace layout;

// The screen's texts are bold unless they say otherwise.
std::unique_ptr<engine::Label> MakeLabel(std::string name, engine::Node& parent,
                                         engine::Vec2 position, engine::Vec2 size, float fontSize,
                                         engine::TextAlign align = engine::TextAlign::Center,
                                         bool bold = true) {
    return layout::Text(std::move(name), parent, position, size, fontSize, align, bold);
}

// A rounded button with its caption filling it.
std::unique_ptr<engine::Button> MakeButton(engine::UiSystem& ui, std::string name,
                                           engine::Node& parent, engine::Vec2 position,
                                           engine::Vec2 size, engine::Color color,
                                           std::unique_ptr<engine::Label>& caption,
                                           std::string text, float fontSize) {
    // The kit returns button and caption as a pair. The caption goes out through the reference
    // parameter and the button through the return value, so the caller must keep both owners.
    layout::LabelledButton made =
        layout::Button(ui, std::move(name), parent, position, size, color, fontSize);
    caption = std::move(made.label);
    caption->SetText(std::move(text));
    return std::move(made.button);
}

// The row is created without a parent, then attached and placed, so the position is relative to
// the given parent: the canvas root for the played song, nextSongGO for the suggested one.
std::unique_ptr<SongItemView> MakeRow(engine::GameContext& context, std::string name,
                                      engine::Node& parent, engine::Vec2 position) {
    auto row = std::make_unique<SongItemView>(context, std::move(name));
    row->Root().SetParent(&parent);
    row->Root().SetLocalPosition({position.x, position.y, 0.0f});
    return row;
}

void BuildRecord(engine::GameContext& context, engine::Widget& root, ResultLayout& layout) {
    const engine::Localization& texts = context.Get<engine::Localization>();
    engine::SpriteVisual backdrop = Fill(kBackgroundBottom);
    backdrop.gradient = true;
    backdrop.topColor = kBackgroundTop;
    layout.background =
        Box("background", root, {0.0f, 0.0f}, {kWidth, engine::Stage::kCanvasHeight}, backdrop);
    // The parameter is also called layout, but a name before :: is looked up only among
    // namespaces, types and templates, so this still finds the kit's function.
    layout.lbTitle = layout::Title(root, 1700.0f);
    layout.lbTitle->SetText(texts.Get("result_title"));

    // The played song's card only shows it: no play, price or favourite controls.
    layout.songInfo = MakeRow(context, "songInfo", root, {kMargin, 1500.0f});
    layout.songInfo->SetShowsState(false);
    // Taps are switched off for the whole card, on top of the hidden controls, so the played song
    // cannot be selected from here.
    layout.songInfo->Root().SetInteractable(false);

    // The score takes y 1290 to 1470, the new-best mark 1220 to 1284 below it, and the reward icon
    // 1110 to 1182 below that.
    layout.lbScore = MakeLabel("lbScore", root, {0.0f, 1290.0f}, {kWidth, 180.0f}, 160.0f);
    layout.lbHighScore = MakeLabel("lbHighScore", root, {0.0f, 1220.0f}, {kWidth, 64.0f}, 44.0f);
    layout.lbHighScore->Text()->color = kNewBestColor;

    // The gem and the diamonds earned here, side by side about the middle.
    layout.rewardGroup = Group("rewardGroup", root, {kWidth / 2.0f, 1110.0f}, {0.0f, kIconSize});
    // The group has no width and stands on the canvas's middle. The icon covers x -88 to -16 and
    // the amount starts at 0, leaving a gap of 16 between them.
    layout.imgReward = Box("imgReward", *layout.rewardGroup, {-kIconSize - 16.0f, 0.0f},
                           {kIconSize, kIconSize}, Picture("InGame/diamond"));
    // Shifted down by 4 and made 8 taller than the icon, the label spans -4 to 76 and keeps the
    // icon's vertical centre of 36.
    layout.lbTotalRewardEndGame =
        MakeLabel("lbTotalRewardEndGame", *layout.rewardGroup, {0.0f, -4.0f},
                  {300.0f, kIconSize + 8.0f}, 64.0f, engine::TextAlign::Left);
}

void BuildVideoReward(engine::GameContext& context, engine::Widget& root, ResultLayout& layout) {
    const engine::Localization& texts = context.Get<engine::Localization>();
    constexpr engine::Vec2 size{640.0f, 120.0f};
    layout.btnVideoReward =
        Place(std::make_unique<engine::Button>(context.Get<engine::UiSystem>(), "btnVideoReward",
                                               Fill(kVideoColor, size.y * 0.3f)),
              root, {(kWidth - size.x) / 2.0f, 950.0f}, size);
    engine::Button& button = *layout.btnVideoReward;
    // Inside the 640 wide button the caption starts at 36, the bonus box covers 390 to 520 and the
    // icon 544 to 604, which leaves 36 free at the right as well. A translated caption longer than
    // 354 units would run into the bonus box.
    layout.lbVideoReward = MakeLabel("lbVideoReward", button, {36.0f, 0.0f}, {400.0f, size.y},
                                     44.0f, engine::TextAlign::Left);
    layout.lbVideoReward->SetText(texts.Get("result_video_reward"));
    // Left without text here: the amount comes from the game's configuration, which the controller
    // reads each time the screen opens.
    layout.lbRewardAdsBonus = MakeLabel("lbRewardAdsBonus", button, {size.x - 250.0f, 0.0f},
                                        {130.0f, size.y}, 48.0f, engine::TextAlign::Right);
    constexpr float icon = 60.0f;
    layout.imgVideoReward =
        Box("imgVideoReward", button, {size.x - 36.0f - icon, (size.y - icon) / 2.0f}, {icon, icon},
            Picture("InGame/diamond"));
}

void BuildNextSong(engine::GameContext& context, engine::Widget& root, ResultLayout& layout) {
    const engine::Localization& texts = context.Get<engine::Localization>();
    // Caption and row are both children of this group, so switching the group off removes the
    // whole suggestion at once.
    layout.nextSongGO =
        Group("nextSongGO", root, {kMargin, 640.0f}, {SongItemView::kWidth, 240.0f});
    layout.lbNextSong =
        MakeLabel("lbNextSong", *layout.nextSongGO, {8.0f, SongItemView::kHeight + 12.0f},
                  {SongItemView::kWidth, 56.0f}, 40.0f, engine::TextAlign::Left, false);
    layout.lbNextSong->Text()->color = kCaptionColor;
    layout.lbNextSong->SetText(texts.Get("result_next_song"));
    layout.nextSong = MakeRow(context, "nextSong", *layout.nextSongGO, {0.0f, 0.0f});
}

void BuildButtons(engine::GameContext& context, engine::Widget& root, ResultLayout& layout) {
    const engine::Localization& texts = context.Get<engine::Localization>();
    engine::UiSystem& ui = context.Get<engine::UiSystem>();
    constexpr float gap = 30.0f;
    // Three buttons and two gaps fill exactly one card's width: the third ends at kMargin + 3 *
    // width + 60, which is the card's right edge.
    constexpr float width = (SongItemView::kWidth - 2.0f * gap) / 3.0f;
    constexpr engine::Vec2 size{width, 140.0f};
    constexpr float y = 400.0f;
    layout.btnReplay = MakeButton(ui, "btnReplay", root, {kMargin, y}, size, kReplayColor,
                                  layout.lbReplay, texts.Get("result_replay"), 48.0f);
    layout.btnMenu = MakeButton(ui, "btnMenu", root, {kMargin + width + gap, y}, size, kMenuColor,
                                layout.lbMenu, texts.Get("result_menu"), 48.0f);
    layout.btnHome = MakeButton(ui, "btnHome", root, {kMargin + 2.0f * (width + gap), y}, size,
                                kMenuColor, layout.lbHome, texts.Get("result_home"), 48.0f);

    constexpr engine::Vec2 shareSize{420.0f, 100.0f};
    // Measured from the banner: 160 + 60 = 220 up to 320, which leaves 80 units below the row of
    // buttons at 400. A taller banner pushes this button towards that row.
    layout.btnShare = MakeButton(
        ui, "btnShare", root, {(kWidth - shareSize.x) / 2.0f, ResultLayout::kBannerHeight + 60.0f},
        shareSize, kShareColor, layout.lbShare, texts.Get("result_share"), 40.0f);
}

}  // namespace

// The widgets are held by unique_ptr, so returning the struct moves only the owners and a widget's
// address stays the same.
ResultLayout BuildResultLayout(engine::GameContext& context, engine::Widget& root) {
    ResultLayout layout;
    BuildRecord(context, root, layout);
    BuildVideoReward(context, root, layout);
    BuildNextSong(context, root, layout);
    BuildButtons(context, root, layout);
    return layout;
}

}  // namespace vandor::keyfall
