#pragma once

#include <vector>

#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "records/StoreDataModel.h"

namespace vandor::keyfall {

// What the unlock check needs of the result screen that runs it.
class UnlockCheckHost {
  public:
    virtual ~UnlockCheckHost() = default;
    // The player left the screen; the check stops.
    virtual bool IsNavigatingAway() const = 0;
    virtual void OnNewSongsUnlocked() = 0;
    // A test switch: show every opened song even without new stars.
    virtual bool FakeUnlockSong() const { return false; }
};

// After a run: the songs its new stars opened, shown in the unlocked-songs popup.
class ShowUnlockedSongs {
  public:
    ShowUnlockedSongs() = delete;

    // Reads the star total in its first step, inside the call that starts it, so it must
    // be started before the run's stars are recorded; compares on the next frame. The
    // host must outlive the routine.
    static engine::Routine C_ShowUnlockedSongs(engine::GameContext& context, UnlockCheckHost& host,
                                               float delay);
    // The songs, in catalogue order, whose threshold lies in (oldTotal, newTotal] and that
    // were not bought already.
    static std::vector<SongRef> NewlyUnlocked(engine::GameContext& context, int oldTotal,
                                              int newTotal);
};

}  // namespace vandor::keyfall
