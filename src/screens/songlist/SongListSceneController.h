#pragma once

#include "screens/home/SongScreen.h"
#include "screens/songlist/SongListView.h"

namespace vandor::keyfall {

// The song list screen ("SongList"): every catalogue song, those still closed first, then
// by the stars that open them.
class SongListSceneController : public SongScreen {
  public:
    explicit SongListSceneController(engine::GameContext& context);

    SongListView& ViewSongList() { return viewSongList_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;

  private:
    SongListView viewSongList_;
};

}  // namespace vandor::keyfall
