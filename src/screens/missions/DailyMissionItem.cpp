/*
 * Draws one calendar day as a button whose own sprite is hidden, with the visible face, selection
 * marker, number and completion mark as its children. SetData puts in the day's whole state, while
 * OnSelecting and OnDeselect change just the marker and the number's colour. The owner tells each
 * item when the choice moves, as items know nothing of each other.
 */
#include "screens/missions/DailyMissionItem.h"

#include <utility>

#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

namespace {

constexpr engine::Color kCellColor{0.93f, 0.94f, 0.97f, 1.0f};
constexpr engine::Color kMarkerColor{0.23f, 0.44f, 0.85f, 1.0f};
constexpr engine::Color kCompletedColor{0.17f, 0.71f, 0.45f, 1.0f};
constexpr float kInset = 8.0f;
constexpr float kMarkSize = 26.0f;

}  // namespace

DailyMissionItem::DailyMissionItem(engine::GameContext& context, std::string name)
    : btnSelect_(context.Get<engine::UiSystem>(), std::move(name), engine::SpriteVisual{}) {
    // 128 - 2 * 8 = 112, so two touching cells show faces 16 apart while the tap area stays the
    // full 128.
    constexpr float inner = kSize - 2.0f * kInset;
    btnSelect_.SetSize({kSize, kSize});
    btnSelect_.Sprite()->visible = false;

    auto place = [](engine::Widget& widget, engine::Node& parent, float x, float y, float size) {
        widget.SetParent(&parent);
        widget.SetLocalPosition({x, y, 0.0f});
        widget.SetSize({size, size});
    };
    // Inset, so neighbouring days keep a gap between them.
    place(face_, btnSelect_, kInset, kInset, inner);
    face_.Sprite()->color = kCellColor;
    face_.Sprite()->cornerRadius = 22.0f;
    place(objSelected_, btnSelect_, kInset, kInset, inner);
    objSelected_.Sprite()->color = kMarkerColor;
    objSelected_.Sprite()->cornerRadius = 22.0f;
    objSelected_.SetActive(false);

    place(lbDayNum_, btnSelect_, kInset, kInset, inner);
    lbDayNum_.Text()->fontSize = 50.0f;
    lbDayNum_.Text()->bold = true;
    lbDayNum_.Text()->color = kText;

    // The mark sits against the face's right edge: x = 128 - 8 - 26 = 94.
    place(objCompleted_, btnSelect_, kSize - kInset - kMarkSize, kInset, kMarkSize);
    objCompleted_.Sprite()->color = kCompletedColor;
    // Half the size as radius makes the square a circle.
    objCompleted_.Sprite()->cornerRadius = kMarkSize / 2.0f;
    objCompleted_.SetActive(false);
}

void DailyMissionItem::SetData(int dayNum, bool isSelected, DailyMissionStatus missionStatus) {
    cachedDayNum_ = dayNum;
    cachedMissionStatus_ = missionStatus;
    lbDayNum_.SetText(std::to_string(dayNum));
    objSelected_.SetActive(isSelected);
    lbDayNum_.Text()->color = isSelected ? kSelectedText : kText;
    // This runs after the selection colour is set, so an unavailable day stays grey even when
    // passed as selected.
    switch (missionStatus) {
        case DailyMissionStatus::NotAvaiable:
            lbDayNum_.Text()->color = kUnavailableText;
            break;
        case DailyMissionStatus::Completed:
            objCompleted_.SetActive(true);
            break;
        case DailyMissionStatus::NotComplete:
            objCompleted_.SetActive(false);
            break;
    }
}

void DailyMissionItem::OnSelecting() {
    objSelected_.SetActive(true);
    lbDayNum_.Text()->color = kSelectedText;
}

void DailyMissionItem::OnDeselect() {
    objSelected_.SetActive(false);
    lbDayNum_.Text()->color = kText;
}

}  // namespace vandor::keyfall
