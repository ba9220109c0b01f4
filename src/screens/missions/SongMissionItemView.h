#pragma once

#include <array>
#include <string>

#include "data/player/DailyMissionData.h"
#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The card of the chosen day's mission: song, author, the stars won of those asked. A tap
// plays the song whether or not the song lists have opened it, as a mission's run.
class SongMissionItemView {
  public:
    static constexpr std::size_t kStarCount = 3;
    static constexpr float kWidth = 960.0f;
    static constexpr float kHeight = 300.0f;

    explicit SongMissionItemView(engine::GameContext& context);
    SongMissionItemView(const SongMissionItemView&) = delete;
    SongMissionItemView& operator=(const SongMissionItemView&) = delete;

    engine::Button& Root() { return root_; }

    void UpdateData(const SongMissionModel& model);
    // No mission for the day: the card says so and plays nothing.
    void Clear();
    void SetNumStars(int stars);
    void OnSongItemClicked();
    // One start per opening of the screen: a second tap before the board opens does nothing.
    void AllowStart() { shouldProcessClick_ = true; }

    const std::string& CachedSongStoreId() const { return cachedSongStoreId_; }
    const engine::Label& Title() const { return lbSongTitle_; }
    const engine::Label& Author() const { return lbAuthor_; }
    const engine::Toggle& Star(std::size_t i) const { return starImages_[i]; }

  private:
    void Layout();

    engine::GameContext& context_;
    engine::Button root_;
    engine::Label lbGoal_{"lbGoal"};
    engine::Label lbSongTitle_{"lbSongTitle"};
    engine::Label lbAuthor_{"lbAuthor"};
    engine::Widget starGroup_{"stars"};
    std::array<engine::Toggle, kStarCount> starImages_;
    engine::Image playBadge_{"playBadge"};
    engine::Label lbPlay_{"lbPlay"};
    std::string cachedSongStoreId_;
    bool shouldProcessClick_ = true;
};

}  // namespace vandor::keyfall
