#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "core/navigation/Scenes.h"
#include "engine/core/Event.h"
#include "engine/screens/SceneController.h"
#include "screens/ScreenAnimator.h"
#include "screens/missions/DailyMissionItem.h"
#include "screens/missions/DailyMissionsLayout.h"

namespace vandor::keyfall {

struct DailyMissionData;

// The daily missions screen ("DailyMissionsUI"): this month's calendar, days up to today
// selectable, today chosen on opening; the chosen day's mission song on the card below.
class DailyMissionSceneController : public engine::SceneController {
  public:
    explicit DailyMissionSceneController(engine::GameContext& context);
    ~DailyMissionSceneController() override;

    void RefreshCalendar(int year, int month);
    void OnClickDailyMissionItem(int dayNum);
    void OnSceneChange(Scenes scene);

    // Cells in grid order, blank ones included.
    const std::vector<engine::Widget*>& Cells() const { return cells_; }
    const std::vector<std::unique_ptr<DailyMissionItem>>& Days() const {
        return listDailyMissionView_;
    }
    DailyMissionItem& Day(int dayNum) {
        return *listDailyMissionView_[static_cast<std::size_t>(dayNum - 1)];
    }
    SongMissionItemView& Card() { return *layout_.songMissionScript; }
    const engine::Label& Month() const { return *layout_.lbMonth; }
    const engine::Table& Table() const { return *layout_.table; }
    const ScreenAnimator& Animator() const { return anmController_; }
    // The day the calendar was built on.
    std::chrono::local_days TargetDateTime() const { return targetDateTime_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnBack() override;

  private:
    DailyMissionData* MissionDatas();
    void RefreshToday();

    DailyMissionsLayout layout_;
    ScreenAnimator anmController_;
    std::chrono::local_days targetDateTime_{};
    std::vector<std::unique_ptr<engine::Widget>> blankCells_;
    std::vector<engine::Widget*> cells_;
    std::vector<std::unique_ptr<DailyMissionItem>> listDailyMissionView_;
    engine::EventToken sceneChangeToken_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall
