#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/navigation/Scenes.h"
#include "engine/core/Event.h"
#include "engine/screens/SceneController.h"
#include "screens/ScreenAnimator.h"
#include "screens/achievements/AchievementListLayout.h"
#include "screens/achievements/AchievementListView.h"

namespace vandor::keyfall {

// The achievement list screen ("AchievementListUI"): a tab of lasting achievements and one
// of daily ones, each a list whose unlocked rows can be claimed. Opening it clears the
// list's call for attention; the tab last chosen is chosen again.
class AchievementListSceneController : public engine::SceneController {
  public:
    static constexpr std::size_t kTabCount = AchievementListLayout::kTabCount;

    explicit AchievementListSceneController(engine::GameContext& context);
    ~AchievementListSceneController() override;

    AchievementListView& ListView(std::size_t tab) { return *achievementListView_[tab]; }
    const AchievementListLayout& Layout() const { return layout_; }
    const ScreenAnimator& Animator() const { return anmCotroller_; }
    std::size_t CacheAchievement() const { return cacheAchievement_; }

    // Shows the content of the tab that is on, refreshes its list and remembers it.
    void OnTabChanged();

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBack() override;

  private:
    void OnChangeScene(Scenes scene);
    void RefreshList(std::size_t tab);
    void SetTexts();

    std::array<std::unique_ptr<AchievementListView>, kTabCount> achievementListView_;
    AchievementListLayout layout_;
    ScreenAnimator anmCotroller_;
    std::size_t cacheAchievement_ = 0;
    engine::EventToken sceneChangeToken_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall
