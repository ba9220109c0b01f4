#include "screens/dailyreward/DailyRewardLayout.h"

#include <string>

#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "progression/DailyRewardCycle.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kPanelWidth = DailyRewardItemView::kWidth + 60.0f;
constexpr float kRowGap = 16.0f;
constexpr float kRowsTop = 1560.0f;
constexpr float kPanelBottom = 180.0f;
constexpr float kPanelTop = 1760.0f;

template <typename T>
std::unique_ptr<T> Place(std::unique_ptr<T> widget, engine::Node& parent, engine::Vec2 position,
                         engine::Vec2 size) {
    widget->SetParent(&parent);
    widget->SetLocalPosition({position.x, position.y, 0.0f});
    widget->SetSize(size);
    return widget;
}

}  // namespace

DailyRewardLayout BuildDailyRewardLayout(engine::GameContext& context, engine::Widget& root) {
    const engine::Localization& texts = context.Get<engine::Localization>();
    DailyRewardLayout layout;
    layout.backdrop = Place(std::make_unique<engine::Image>("backdrop"), root, {0.0f, 0.0f},
                            {kWidth, engine::Stage::kCanvasHeight});
    layout.backdrop->Sprite()->color = {0.0f, 0.0f, 0.0f, 0.75f};

    const float panelX = (kWidth - kPanelWidth) / 2.0f;
    layout.panel = Place(std::make_unique<engine::Image>("panel"), root, {panelX, kPanelBottom},
                         {kPanelWidth, kPanelTop - kPanelBottom});
    layout.panel->Sprite()->color = engine::Color::Rgb(0x232838);
    layout.panel->Sprite()->cornerRadius = 40.0f;

    layout.lbTitle = Place(std::make_unique<engine::Label>("lbTitle"), root,
                           {0.0f, kRowsTop + 50.0f}, {kWidth, 120.0f});
    layout.lbTitle->Text()->fontSize = 68.0f;
    layout.lbTitle->Text()->bold = true;
    layout.lbTitle->SetText(texts.Get("daily_reward_title"));

    const float rowX = (kWidth - DailyRewardItemView::kWidth) / 2.0f;
    for (int i = 0; i < DailyRewardCycle::kStepCount; ++i) {
        auto row =
            std::make_unique<DailyRewardItemView>(context, "dailyItem" + std::to_string(i), i + 1);
        row->Root().SetParent(&root);
        const float y =
            kRowsTop - static_cast<float>(i + 1) * (DailyRewardItemView::kHeight + kRowGap);
        row->Root().SetLocalPosition({rowX, y, 0.0f});
        layout.listDailyItem.push_back(std::move(row));
    }

    constexpr float closeWidth = 360.0f;
    constexpr float closeHeight = 110.0f;
    layout.btnClose =
        Place(std::make_unique<engine::Button>(context.Get<engine::UiSystem>(), "btnClose"), root,
              {(kWidth - closeWidth) / 2.0f, kPanelBottom + 40.0f}, {closeWidth, closeHeight});
    layout.btnClose->Sprite()->color = {0.3f, 0.3f, 0.36f, 1.0f};
    layout.btnClose->Sprite()->cornerRadius = 32.0f;
    layout.lbClose = Place(std::make_unique<engine::Label>("lbClose"), *layout.btnClose,
                           {0.0f, 0.0f}, {closeWidth, closeHeight});
    layout.lbClose->Text()->bold = true;
    layout.lbClose->SetText(texts.Get("daily_reward_close"));
    return layout;
}

}  // namespace vandor::keyfall
