/*
 * Creates the title, the tab bar and one content area per tab, and hands them back in a struct
 * that owns them. The lists come from the caller as plain pointers and are only parented, placed
 * and sized here. Tabs and contents share an index, so tab i goes with content i, list i and empty
 * line i. Visibility is not set: the contents take the same rectangle, and it is for the caller to
 * show one of them.
 */
#include "screens/achievements/AchievementListLayout.h"

#include <string>
#include <utility>

#include "engine/scene/Stage.h"
#include "screens/LayoutKit.h"
#include "screens/achievements/AchievementItemView.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kTabWidth = 420.0f;
constexpr float kTabHeight = 96.0f;
constexpr float kTabY = 1540.0f;
const engine::Color kTabOffColor = engine::Color::Rgb(0x292b38);
const engine::Color kTabOnColor = engine::Color::Rgb(0x3a6fd8);
const engine::Color kEmptyColor = engine::Color::Rgb(0x9aa0b4);

using namespace layout;

// The screen's texts are centred.
std::unique_ptr<engine::Label> MakeLabel(std::string name, engine::Node& parent,
                                         engine::Vec2 position, engine::Vec2 size, float fontSize,
                                         bool bold) {
    return layout::Text(std::move(name), parent, position, size, fontSize,
                        engine::TextAlign::Center, bold);
}

void BuildTabs(engine::Widget& root, AchievementListLayout& layout) {
    layout.tabGroup = std::make_unique<engine::ToggleGroup>();
    // Two tabs of 420 take 840 units; half of the remaining canvas width goes on each side.
    const float left = (kWidth - kTabWidth * AchievementListLayout::kTabCount) / 2.0f;
    for (std::size_t i = 0; i < AchievementListLayout::kTabCount; ++i) {
        auto tab = std::make_unique<engine::Toggle>("tab" + std::to_string(i),
                                                    Fill(kTabOffColor, kTabHeight / 2.0f),
                                                    Fill(kTabOnColor, kTabHeight / 2.0f));
        tab = Place(std::move(tab), root, {left + kTabWidth * static_cast<float>(i), kTabY},
                    {kTabWidth, kTabHeight});
        // Place sizes only the toggle, so the checkmark picture needs the same size set to cover
        // it.
        tab->Checkmark().SetSize({kTabWidth, kTabHeight});
        // The layout holds the group through a pointer, so the group's address stays good when the
        // layout is moved out to the caller.
        tab->SetGroup(layout.tabGroup.get());
        layout.lbTabs[i] =
            MakeLabel("lbTab", *tab, {0.0f, 0.0f}, {kTabWidth, kTabHeight}, 40.0f, true);
        layout.tabButtons[i] = std::move(tab);
    }
}

void BuildContents(
    engine::Widget& root,
    const std::array<engine::RecyclingList*, AchievementListLayout::kTabCount>& lists,
    AchievementListLayout& layout) {
    // 1500 - 190 = 1310 units; positions inside a content count from its lower edge.
    constexpr float height = AchievementListLayout::kListTop - AchievementListLayout::kListBottom;
    constexpr float listX = (kWidth - AchievementItemView::kWidth) / 2.0f;
    for (std::size_t i = 0; i < AchievementListLayout::kTabCount; ++i) {
        layout.tabContents[i] = Group("tabContent" + std::to_string(i), root,
                                      {0.0f, AchievementListLayout::kListBottom}, {kWidth, height});
        engine::Widget& content = *layout.tabContents[i];
        // A tab without a list still gets its content and its empty line.
        if (lists[i] != nullptr) {
            lists[i]->SetParent(&content);
            lists[i]->SetLocalPosition({listX, 0.0f, 0.0f});
            lists[i]->SetSize({AchievementItemView::kWidth, height});
        }
        // The line's lower edge is 1310 - 260 = 1050 above the content's bottom, in the upper part
        // of the list area.
        layout.lbEmpty[i] = MakeLabel("lbEmpty", content, {listX, height - 260.0f},
                                      {AchievementItemView::kWidth, 80.0f}, 40.0f, false);
        layout.lbEmpty[i]->Text()->color = kEmptyColor;
    }
}

}  // namespace

AchievementListLayout BuildAchievementListLayout(
    engine::Widget& root,
    const std::array<engine::RecyclingList*, AchievementListLayout::kTabCount>& lists) {
    AchievementListLayout layout;
    layout.lbTitle = layout::Title(root, 1680.0f);
    BuildTabs(root, layout);
    BuildContents(root, lists, layout);
    return layout;
}

}  // namespace vandor::keyfall
