/*
 * Builds the menu's widget tree once, in canvas units with y growing upwards, and hands it back as
 * a struct that owns every piece. The band is made first, then the top bar, then the tab bar, and
 * this order decides what draws over what. Both bars are placed where they rest when shown, and
 * counts start at "0" until the menu writes real ones.
 */
#include "screens/menu/MainMenuLayout.h"

#include <string>
#include <utility>

#include "engine/scene/Stage.h"
#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kIconSize = 64.0f;
// Wide enough for "+5 free" in each language on one line, short of the trophy.
constexpr float kVideoWidth = 224.0f;
const engine::Color kBarColor = engine::Color::Rgb(0x1b2030, 0.94f);
const engine::Color kTabOnColor = engine::Color::Rgb(0x3a6fd8);
const engine::Color kVideoColor = engine::Color::Rgb(0x2bb673);

using namespace layout;

void BuildTopBar(engine::UiSystem& ui, engine::Widget& root, MainMenuLayout& layout) {
    constexpr float height = MainMenuLayout::kTopBarHeight;
    // Centres the icons in the bar's height: (100 - 64) / 2 = 18.
    constexpr float iconY = (height - kIconSize) / 2.0f;
    layout.topBar =
        Group("topBar", root, {0.0f, engine::Stage::kCanvasHeight - height}, {kWidth, height});
    engine::Widget& bar = *layout.topBar;
    layout.topBarBackground =
        Box("background", bar, {0.0f, 0.0f}, {kWidth, height}, Fill(kBarColor));

    // The gem and its count pulse together about the gem's middle.
    layout.diamondGroup = Group("diamondGroup", bar, {36.0f + kIconSize / 2.0f, height / 2.0f});
    engine::Widget& group = *layout.diamondGroup;
    layout.imgDiamond = Box("imgDiamond", group, {-kIconSize / 2.0f, -kIconSize / 2.0f},
                            {kIconSize, kIconSize}, Picture("InGame/diamond"));
    // Over the gem, grown about its middle by the burst.
    layout.diamondEffect = Box("diamondEffect", group, {0.0f, 0.0f}, {kIconSize, kIconSize},
                               Picture("InGame/diamond"));
    // With a centred pivot, position 0,0 puts the picture's middle on the group's origin, right
    // over imgDiamond, which gets there by an offset of -32 instead. Otherwise the burst would not
    // grow about the gem's middle.
    layout.diamondEffect->Sprite()->pivot = {0.5f, 0.5f};
    // Hidden until the burst plays; the animation switches it on and off again.
    layout.diamondEffect->SetActive(false);
    // Starts at 68 + 44 = 112 in the bar and is 200 wide, so it ends at 312, just before the video
    // button at 320. The offset of -height / 2 brings it back down to the bar's lower edge.
    layout.lbDiamond = Text("lbDiamond", group, {kIconSize / 2.0f + 12.0f, -height / 2.0f},
                            {200.0f, height}, 52.0f, engine::TextAlign::Left, true);
    layout.lbDiamond->SetText("0");

    // Spans 320 to 544, which leaves 16 before the trophy at 560. A change to either width or
    // position has to keep that gap.
    layout.btnVideoReward =
        Place(std::make_unique<engine::Button>(ui, "btnVideoReward", Fill(kVideoColor, 26.0f)), bar,
              {320.0f, iconY}, {kVideoWidth, kIconSize});
    layout.lbVideoReward = Text("lbVideoReward", *layout.btnVideoReward, {0.0f, 0.0f},
                                {kVideoWidth, kIconSize}, 32.0f, engine::TextAlign::Center, true);

    // Right-aligned and ending 120 from the right edge, so a longer number grows to the left, away
    // from the star that begins 100 from the edge.
    layout.lbStar = Text("lbStar", bar, {kWidth - 340.0f, 0.0f}, {220.0f, height}, 52.0f,
                         engine::TextAlign::Right, true);
    layout.lbStar->SetText("0");
    layout.btnAchievements =
        Place(std::make_unique<engine::Button>(ui, "btnAchievements", Picture("Menu/trophy")), bar,
              {560.0f, iconY}, {kIconSize, kIconSize});
    layout.imgStar = Box("imgStar", bar, {kWidth - 36.0f - kIconSize, iconY},
                         {kIconSize, kIconSize}, Picture("Menu/star"));
}

void BuildBottomBar(engine::Widget& root, MainMenuLayout& layout) {
    constexpr float height = MainMenuLayout::kBottomBarHeight;
    constexpr float tabWidth = kWidth / static_cast<float>(MainMenuLayout::kTabCount);
    layout.bottomBar = Group("bottomBar", root, {0.0f, 0.0f}, {kWidth, height});
    engine::Widget& bar = *layout.bottomBar;
    layout.bottomBarBackground =
        Box("background", bar, {0.0f, 0.0f}, {kWidth, height}, Fill(kBarColor));
    layout.tabGroup = std::make_unique<engine::ToggleGroup>();
    for (std::size_t i = 0; i < MainMenuLayout::kTabCount; ++i) {
        engine::SpriteVisual mark = Fill(kTabOnColor, 28.0f);
        auto tab = std::make_unique<engine::Toggle>("btnTab" + std::to_string(i),
                                                    Fill({0.0f, 0.0f, 0.0f, 0.0f}), mark);
        tab = Place(std::move(tab), bar, {tabWidth * static_cast<float>(i), 0.0f},
                    {tabWidth, height});
        // The mark is inset by 12 at the sides and 14 above and below, hence the 24 and 28 taken
        // off its size.
        tab->Checkmark().SetLocalPosition({12.0f, 14.0f, 0.0f});
        tab->Checkmark().SetSize({tabWidth - 24.0f, height - 28.0f});
        // The home tab is on from the start: the game enters on the home screen.
        tab->SetIsOn(i == 0);
        // The toggle gets a plain pointer. The group lives on the heap and layout owns it, so its
        // address stays the same when the struct is moved to the menu.
        tab->SetGroup(layout.tabGroup.get());
        layout.lbTabs[i] = Text("lbTab", *tab, {0.0f, 0.0f}, {tabWidth, height}, 38.0f,
                                engine::TextAlign::Center, true);
        // Moved last, because the label above still needs the tab as its parent.
        layout.btnTabs[i] = std::move(tab);
    }
}

}  // namespace

MainMenuLayout BuildMainMenuLayout(engine::UiSystem& ui, engine::Widget& root) {
    MainMenuLayout layout;
    // First, so it draws behind both bars.
    engine::SpriteVisual band = Fill(kBarColor);
    // Fades from the bar colour at the bottom to the same colour with alpha 0 at the top. The band
    // is 170 + 120 = 290 high, so the fade reaches above the tab bar.
    band.gradient = true;
    band.topColor = {kBarColor.r, kBarColor.g, kBarColor.b, 0.0f};
    layout.liveBG = Box("liveBG", root, {0.0f, 0.0f},
                        {kWidth, MainMenuLayout::kBottomBarHeight + 120.0f}, band);
    BuildTopBar(ui, root, layout);
    BuildBottomBar(root, layout);
    return layout;
}

}  // namespace vandor::keyfall
