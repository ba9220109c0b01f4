#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/screens/SceneController.h"
#include "screens/dailyreward/DailyRewardLayout.h"

namespace vandor::keyfall {

// The daily reward popup ("DailyRewardPopUp"), handed "<date>_<index>" by the home screen's
// check: steps before the index show as claimed, the index's step can be claimed, later ones
// wait. Closing without a claim leaves the day unclaimed, so the popup comes back.
class DailyRewardPopUp : public engine::SceneController {
  public:
    explicit DailyRewardPopUp(engine::GameContext& context);

    void InitUI();
    void ClosePopUp();

    int DayIndex() const { return dayIndex_; }
    const std::string& StringDateAndIndex() const { return stringDateAndIndex_; }
    const std::vector<std::unique_ptr<DailyRewardItemView>>& Items() const {
        return layout_.listDailyItem;
    }
    DailyRewardItemView& Item(std::size_t i) { return *layout_.listDailyItem[i]; }
    engine::Button& CloseButton() { return *layout_.btnClose; }

  protected:
    void OnCreate() override;
    void OnReceiveData(const engine::SceneData& data) override;

  private:
    DailyRewardLayout layout_;
    int dayIndex_ = 0;
    std::string stringDateAndIndex_;
};

}  // namespace vandor::keyfall
