#pragma once

#include <memory>
#include <vector>

#include "engine/screens/SceneController.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Table.h"
#include "engine/ui/Widget.h"
#include "records/SongDataModel.h"
#include "records/StoreDataModel.h"
#include "screens/home/SongItemView.h"

namespace vandor::keyfall {

// The home screen ("HomeUI"): the catalogue's songs, one row each, in catalogue
// order. A tap on an opened song's row makes it the per-play record's current
// level and opens the game board; Back asks before quitting.
class HomeSceneController : public engine::SceneController {
  public:
    explicit HomeSceneController(engine::GameContext& context);
    ~HomeSceneController() override;

    // Starts the song: one start per activation.
    void OnSongItemClicked(const std::shared_ptr<SongDataModel>& song);
    // Redraws every row from the player's stars and bought songs.
    void ResetSongListHome();

    const std::vector<std::unique_ptr<SongItemView>>& SongItems() const { return songItems_; }
    const engine::Label& Title() const { return lbTitle_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnBack() override;

  private:
    void Layout();
    void SpawnSongs();
    bool IsOpened(const SongDataModel& song);

    engine::Label lbTitle_{"lbTitle"};
    engine::ScrollView scrollviewTabSong_{"scrollviewTabSong"};
    engine::Table uiTable_{"uiTable"};
    std::vector<SongRef> allSongs_;
    std::vector<std::unique_ptr<SongItemView>> songItems_;
    bool shouldProcessSongItemClick_ = true;
};

}  // namespace vandor::keyfall
