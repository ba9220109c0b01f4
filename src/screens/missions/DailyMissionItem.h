#pragma once

#include <string>

#include "data/player/DailyMissionData.h"
#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// One day of the missions calendar: its number, a marker while it is the chosen day, and a
// mark once its mission is done. Days still to come are grey and take no taps.
class DailyMissionItem {
  public:
    static constexpr float kSize = 128.0f;
    static constexpr engine::Color kSelectedText{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kText{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color kUnavailableText{0.5f, 0.5f, 0.5f, 1.0f};

    DailyMissionItem(engine::GameContext& context, std::string name);
    DailyMissionItem(const DailyMissionItem&) = delete;
    DailyMissionItem& operator=(const DailyMissionItem&) = delete;

    engine::Button& Root() { return btnSelect_; }
    const engine::Button& Root() const { return btnSelect_; }

    void SetData(int dayNum, bool isSelected, DailyMissionStatus missionStatus);
    void OnSelecting();
    void OnDeselect();

    int CachedDayNum() const { return cachedDayNum_; }
    DailyMissionStatus CachedMissionStatus() const { return cachedMissionStatus_; }
    const engine::Label& DayLabel() const { return lbDayNum_; }
    const engine::Widget& Selected() const { return objSelected_; }
    const engine::Widget& Completed() const { return objCompleted_; }

  private:
    engine::Button btnSelect_;
    engine::Image face_{"face"};
    engine::Image objSelected_{"objSelected"};
    engine::Image objCompleted_{"objCompleted"};
    engine::Label lbDayNum_{"lbDayNum"};
    int cachedDayNum_ = -1;
    DailyMissionStatus cachedMissionStatus_ = DailyMissionStatus::NotAvaiable;
};

}  // namespace vandor::keyfall
