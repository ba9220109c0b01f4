#pragma once

#include <memory>

#include "engine/core/Scheduler.h"
#include "records/SongDataModel.h"
#include "screens/home/LastPlayItem.h"
#include "screens/home/SongItemView.h"
#include "screens/home/SongRowList.h"
#include "screens/home/SongScreen.h"

namespace vandor::keyfall {

// The favourites screen ("OpenedSongs"): the last-played card and the player's favourite
// songs in catalogue order, numbered from 1, rebuilt at every activation.
class OpenedSongsController : public SongScreen {
  public:
    explicit OpenedSongsController(engine::GameContext& context);

    void OnSongItemClicked(const std::shared_ptr<SongDataModel>& song);
    void OnTryToBuySong(SongItemView& row);
    void ReplayLastSong();
    void RefreshListView();
    void ResetSongListHome();
    void Add3StarSongs();

    const std::vector<std::unique_ptr<SongItemView>>& SongItemViews() const {
        return songs_.Rows();
    }
    const SongRowList& Songs() const { return songs_; }
    LastPlayItem& LastPlay() { return itemLastPlay_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;

  private:
    engine::Routine C_SpawnSongs();
    void SpawnSongs();

    LastPlayItem itemLastPlay_;
    SongRowList songs_;
    engine::ScopedRoutine spawn_;
};

}  // namespace vandor::keyfall
