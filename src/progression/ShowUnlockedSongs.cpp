/*
 * Compares the star total before and after a run and opens a popup with the songs that came within
 * reach. The routine takes the old total at once, waits a frame, takes the new one, and filters
 * the catalogue through NewlyUnlocked. It holds context and host by reference across its waits, so
 * both have to stay alive until it ends.
 */
#include "progression/ShowUnlockedSongs.h"

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "progression/NewlyUnlockedSongModel.h"
#include "progression/ProgressionReports.h"
#include "progression/SongHelper.h"

namespace vandor::keyfall {

std::vector<SongRef> ShowUnlockedSongs::NewlyUnlocked(engine::GameContext& context, int oldTotal,
                                                      int newTotal) {
    std::vector<SongRef> unlocked;
    for (const SongRef& song : SongHelper::AllSongs(context)) {
        // From 10 to 14 stars, thresholds 11 to 14 pass; 10 was open before and 15 is still
        // closed. Negative thresholds fail the first test, as a total of 0 or more is never below
        // them.
        if (oldTotal < song->starsToUnlock && song->starsToUnlock <= newTotal &&
            !SongHelper::IsBought(context, song->storeID)) {
            unlocked.push_back(song);
        }
    }
    return unlocked;
}

engine::Routine ShowUnlockedSongs::C_ShowUnlockedSongs(engine::GameContext& context,
                                                       UnlockCheckHost& host, float delay) {
    ProfileHelper& profile = context.Get<ProfileHelper>();
    const int oldTotal = profile.TotalStars();
    // The frame's pause lets the caller record the run's stars; without it both totals would be
    // equal.
    co_await engine::NextFrame{};
    if (host.IsNavigatingAway()) {
        co_return;
    }
    const int newTotal = profile.TotalStars();
    std::vector<SongRef> songs;
    int achievementCount = 0;
    if (oldTotal < newTotal) {
        songs = NewlyUnlocked(context, oldTotal, newTotal);
        // The count is taken now because the list is moved into the popup's model at the end.
        achievementCount = static_cast<int>(songs.size());
    } else if (host.FakeUnlockSong()) {
        const std::vector<SongRef>& all = SongHelper::AllSongs(context);
        for (const SongRef& song : all) {
            if (SongHelper::IsOpened(context, *song)) {
                songs.push_back(song);
            }
        }
        achievementCount = static_cast<int>(all.size());
    }
    if (songs.empty()) {
        co_return;
    }
    // The host and the attention flag are updated before the delay, so they do not wait for the
    // popup.
    host.OnNewSongsUnlocked();
    context.Get<GameManager>().SessionData().needAttentionSongList = true;
    co_await engine::WaitSeconds{delay};
    context.Get<ProgressionReports>().LogAchievement("numOpenedSong", achievementCount);
    context.Get<SceneManager>().OpenPopup(Scenes::SongUnlockedPopup,
                                          NewlyUnlockedSongModel{std::move(songs)});
}

}  // namespace vandor::keyfall
