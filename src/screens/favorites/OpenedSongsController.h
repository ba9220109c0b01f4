#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "engine/ui/Widget.h"
#include "records/SongDataModel.h"
#include "screens/ScreenAnimator.h"
#include "screens/home/LastPlayItem.h"
#include "screens/home/SongItemView.h"
#include "screens/home/SongRowList.h"

namespace vandor::keyfall {

// The favourites screen ("OpenedSongs"): the last-played card and the player's favourite
// songs in catalogue order, numbered from 1, rebuilt at every activation.
class OpenedSongsController : public engine::SceneController {
  public:
    explicit OpenedSongsController(engine::GameContext& context);
    ~OpenedSongsController() override;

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
    const ScreenAnimator& Animator() const { return anmController_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBack() override;

  private:
    engine::Routine C_SpawnSongs();
    void SpawnSongs();

    engine::Label lbTitle_{"lbTitle"};
    LastPlayItem itemLastPlay_;
    SongRowList songs_;
    ScreenAnimator anmController_;
    bool shouldProcessSongItemClick_ = true;
    engine::EventToken sceneChangeToken_ = engine::EventToken::None;
    engine::ScopedRoutine spawn_;
};

}  // namespace vandor::keyfall
