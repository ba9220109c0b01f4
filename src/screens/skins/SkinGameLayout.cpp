/*
 * Places a title and four skin cards under the root, the cards in a centred grid of two columns
 * and two rows. The returned struct owns the widgets, so they last only as long as the caller
 * keeps it.
 */
#include "screens/skins/SkinGameLayout.h"

#include <string>

#include "engine/scene/Stage.h"
#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

constexpr float kGap = 40.0f;
constexpr float kGridBottom = 215.0f;

}  // namespace

SkinGameLayout BuildSkinGameLayout(engine::UiSystem& ui, engine::Widget& root) {
    constexpr float width = engine::Stage::kCanvasWidth;
    SkinGameLayout layout;
    layout.lbTitle = layout::Title(root, 1690.0f);
    constexpr float gridWidth = SkinGameItem::kWidth * 2.0f + kGap;
    layout.grid = layout::Group("grid", root, {(width - gridWidth) / 2.0f, kGridBottom},
                                {gridWidth, SkinGameItem::kHeight * 2.0f + kGap});
    for (std::size_t i = 0; i < SkinGameLayout::kSkinCount; ++i) {
        const int skin = static_cast<int>(i);
        auto item = std::make_unique<SkinGameItem>(ui, skin, "skinItem" + std::to_string(i));
        // Reading order: the first row on top.
        const float x = static_cast<float>(i % 2) * (SkinGameItem::kWidth + kGap);
        // Heights grow upward: cards 0 and 1 sit at 740 (700 + 40), cards 2 and 3 at 0.
        const float y = i < 2 ? SkinGameItem::kHeight + kGap : 0.0f;
        item->Root().SetParent(layout.grid.get());
        item->Root().SetLocalPosition({x, y, 0.0f});
        layout.items[i] = std::move(item);
    }
    return layout;
}

}  // namespace vandor::keyfall
