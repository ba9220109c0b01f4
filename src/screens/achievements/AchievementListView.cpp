/*
 * Feeds achievements of one type into a recycling list through a fixed set of reused rows, and
 * pays out claims made on them. The first Initialize registers the rows and installs the fill
 * callback; later ones fetch again and update the active rows. The list asks for rows by scroll
 * position, which is turned into a data index. A claim travels from the row's event to
 * AchievementHelper, whose callback brings the rewards back to be added to the profile.
 */
#include "screens/achievements/AchievementListView.h"

#include <cstdlib>
#include <utility>

#include "data/game/DiamondLedger.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "progression/ProgressionReports.h"

namespace vandor::keyfall {

AchievementListView::AchievementListView(engine::GameContext& context, std::string name,
                                         achievement::AchievementType achievementType)
    : context_(context), itemListContainer_(name, kRowSize), achievementType_(achievementType) {
    // The list's rows are holders; each carries one achievement row, made once and reused.
    for (int i = 0; i < kRowCount; ++i) {
        auto holder = std::make_unique<engine::Widget>("row" + std::to_string(i));
        holder->SetSize({AchievementItemView::kWidth, kRowSize});
        auto item =
            std::make_unique<AchievementItemView>(context_, name + "_item" + std::to_string(i));
        // This parent link is what Register later uses to find the item belonging to a holder.
        item->Root().SetParent(holder.get());
        item->Root().SetLocalPosition(
            {0.0f, (kRowSize - AchievementItemView::kHeight) / 2.0f, 0.0f});
        itemListContainer_.AddRow(std::move(holder));
        items_.push_back(std::move(item));
    }
}

void AchievementListView::FetchData() {
    listItemData_ = context_.Get<AchievementHelper>().GetListAchievements(achievementType_);
}

void AchievementListView::SetRange() {
    const int count = listItemData_ ? static_cast<int>(listItemData_->size()) : 0;
    // The first item is at position 0 and later ones at negative positions: 5 items give -4 to 0.
    // No items give 1 to 0, a range holding nothing.
    itemListContainer_.SetRange(1 - count, 0);
}

void AchievementListView::Initialize() {
    if (!isInitialized_) {
        isInitialized_ = true;
        FetchData();
        SetRange();
        currentItemList_.clear();
        // Done before the fill callback is set, so the callback finds its items already in the
        // map.
        for (const auto& row : itemListContainer_.Rows()) {
            Register(*row);
        }
        // Rows past the data stay hidden: the list shows only positions in its range.
        itemListContainer_.SetFill([this](engine::Widget& row, int rowIndex, int position) {
            OnAchievementItemNeedInitialized(row, rowIndex, position);
        });
        return;
    }
    FetchData();
    const std::vector<achievement::AchievementModelRef>& data = *listItemData_;
    for (const auto& row : itemListContainer_.Rows()) {
        AchievementItemView* item = ItemOf(*row);
        // Hidden rows are left alone; the fill callback gives them a record when they come into
        // use.
        if (!row->ActiveSelf() || item == nullptr) {
            continue;
        }
        const auto index = static_cast<std::size_t>(item->Index());
        // The data may have shrunk since the index was stored.
        if (item->Index() >= 0 && index < data.size()) {
            item->SetModel(data[index]);
        }
    }
}

void AchievementListView::RefreshAchievementList() {
    Initialize();
    SetRange();
}

AchievementItemView* AchievementListView::Register(engine::Widget& row) {
    for (const auto& item : items_) {
        if (item->Root().Parent() == &row) {
            currentItemList_[&row] = item.get();
            // Subscribed once per item, since a row found in the map is not registered again; a
            // second subscription would handle one claim twice.
            item->OnClaimAchievement().Subscribe(
                [this](AchievementItemView& claimed) { OnClaimingAchievement(claimed); });
            return item.get();
        }
    }
    return nullptr;
}

AchievementItemView* AchievementListView::ItemOf(const engine::Widget& row) const {
    const auto found = currentItemList_.find(&row);
    return found != currentItemList_.end() ? found->second : nullptr;
}

void AchievementListView::OnAchievementItemNeedInitialized(engine::Widget& row, int /*rowIndex*/,
                                                           int position) {
    AchievementItemView* item = ItemOf(row);
    if (item == nullptr) {
        item = Register(row);
    }
    if (item == nullptr) {
        engine::Log::Warning("Could not get SongItemView component from game object " + row.Name());
        return;
    }
    if (!listItemData_) {
        engine::Log::Warning("--List song data is null. Could not setup item's data");
        return;
    }
    const int count = static_cast<int>(listItemData_->size());
    // The distance from 0 is the index, wrapped by the count: with 5 items, position -3 gives 3
    // and -7 gives 2. A positive position counts back from the end, so 2 gives 5 - 2 = 3.
    const int distance = std::abs(position);
    int k = count > 0 ? distance % count : distance;
    if (position > 0) {
        k = count - k;
    }
    // Also stops an empty list, where k = 0 is not below a count of 0.
    if (k < 0 || k >= count) {
        engine::Log::Warning("--Scroll index ({0}) has gone out of bound ({1}) at game object {2}",
                             k, count, row.Name());
        return;
    }
    item->SetModel((*listItemData_)[static_cast<std::size_t>(k)]);
    // Kept so that Initialize can give this row its fresh record without a new fill.
    item->SetIndex(k);
}

void AchievementListView::OnClaimingAchievement(AchievementItemView& row) {
    if (!row.Model()) {
        return;
    }
    context_.Get<ProgressionReports>().LogClaimAchievement(row.Model()->ID);
    context_.Get<AchievementHelper>().ClaimAchievement(
        *row.Model(),
        [this](const AchievementHelper::Rewards& rewards) { OnAchievementClaimed(rewards); });
    // Reads the record again, so a claim marked on it swaps the button for the stamp.
    row.Refresh();
}

void AchievementListView::OnAchievementClaimed(const AchievementHelper::Rewards& rewards) {
    ProfileHelper& profile = context_.Get<ProfileHelper>();
    for (const achievement::AchievementRewardModel& reward : rewards) {
        // A zero or negative amount skips only that reward; the loop goes on to the rest.
        if (reward.value <= 0) {
            engine::Log::Warning("An achievement reward of {} {} is not paid", reward.value,
                                 reward.type);
            continue;
        }
        // Types match by substring and in the same order as in RewardIcon, so what is paid agrees
        // with the picture on the row.
        if (reward.type.find("diamond") != std::string::npos) {
            ChangeDiamonds(profile, reward.value, "achievement " + reward.type);
        } else if (reward.type.find("life") != std::string::npos) {
            profile.SetCurrentLife(profile.CurrentLife() + reward.value);
        }
    }
}

}  // namespace vandor::keyfall
