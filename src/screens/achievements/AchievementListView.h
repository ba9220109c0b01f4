#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/ui/RecyclingList.h"
#include "progression/AchievementHelper.h"
#include "progression/achievements/AchievementModel.h"
#include "progression/achievements/AchievementType.h"
#include "screens/achievements/AchievementItemView.h"

namespace vandor::keyfall {

// The achievements of one kind as a scrolling list drawn with a fixed set of rows: the row
// at position 0 shows the first achievement, position -k the one k further down. A claim
// from a row pays the rewards to the player.
class AchievementListView {
  public:
    static constexpr float kRowSize = AchievementItemView::kHeight + 16.0f;
    // Enough to cover the view and one more while scrolling.
    static constexpr int kRowCount = 8;

    AchievementListView(engine::GameContext& context, std::string name,
                        achievement::AchievementType achievementType);
    AchievementListView(const AchievementListView&) = delete;
    AchievementListView& operator=(const AchievementListView&) = delete;

    engine::RecyclingList& List() { return itemListContainer_; }
    const engine::RecyclingList& List() const { return itemListContainer_; }
    achievement::AchievementType Type() const { return achievementType_; }

    // The first time: fetches the achievements, sets the list's range and binds the rows.
    // Later: fetches again and shows each row's achievement anew.
    void Initialize();
    // Initialize, then the range again for the achievements fetched.
    void RefreshAchievementList();
    // Fills a row for its signed position.
    void OnAchievementItemNeedInitialized(engine::Widget& row, int rowIndex, int position);

    void OnClaimingAchievement(AchievementItemView& row);
    // Diamond rewards to the diamonds, life rewards to the lives; others are not paid.
    void OnAchievementClaimed(const AchievementHelper::Rewards& rewards);

    // None before the first fetch.
    const std::optional<std::vector<achievement::AchievementModelRef>>& ListItemData() const {
        return listItemData_;
    }
    bool IsInitialized() const { return isInitialized_; }
    // The achievement row a list row holds; none for a widget that is not one of the rows.
    AchievementItemView* ItemOf(const engine::Widget& row) const;

  private:
    void FetchData();
    void SetRange();
    AchievementItemView* Register(engine::Widget& row);

    engine::GameContext& context_;
    engine::RecyclingList itemListContainer_;
    achievement::AchievementType achievementType_;
    std::vector<std::unique_ptr<AchievementItemView>> items_;
    std::map<const engine::Widget*, AchievementItemView*> currentItemList_;
    std::optional<std::vector<achievement::AchievementModelRef>> listItemData_;
    bool isInitialized_ = false;
};

}  // namespace vandor::keyfall
