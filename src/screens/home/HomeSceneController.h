#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "records/SongDataModel.h"
#include "records/StoreDataModel.h"
#include "screens/home/LastPlayItem.h"
#include "screens/home/SongItemView.h"
#include "screens/home/SongRowList.h"
#include "screens/home/SongScreen.h"

namespace vandor::keyfall {

// The home screen ("HomeUI"): the last-played card, a tip, and two tabs, every catalogue
// song in catalogue order and the player's favourites (locked ones first). A tap on an
// opened song starts it, once per activation; a tap on any other buys it if the diamonds
// allow. Back asks before quitting.
class HomeSceneController : public SongScreen {
  public:
    static constexpr engine::Color kTabLabelOff{36.0f / 255.0f, 36.0f / 255.0f, 36.0f / 255.0f,
                                                1.0f};

    explicit HomeSceneController(engine::GameContext& context);
    ~HomeSceneController() override;

    void OnSongItemClicked(const std::shared_ptr<SongDataModel>& song);
    void OnTryToBuySong(SongItemView& row);
    void ReplayLastSong();
    void BtnTabSongClicked();
    void BtnTabFavoriteClicked();
    void RefreshListView();
    void RefreshListViewFavorite();
    // Redraws every row of the songs tab from the player's stars and bought songs.
    void ResetSongListHome();
    void Add3StarSongs();
    // Opens the daily reward popup when today's gift is due; once per start of the game.
    void CheckDailyReward();
    void ResetDailyReward();

    const std::vector<std::unique_ptr<SongItemView>>& SongItems() const { return songs_.Rows(); }
    const std::vector<std::unique_ptr<SongItemView>>& FavoriteSongItems() const {
        return favorites_.Rows();
    }
    const SongRowList& SongsTab() const { return songs_; }
    const SongRowList& FavoritesTab() const { return favorites_; }
    LastPlayItem& LastPlay() { return itemLastPlay_; }
    engine::Button& TabSongs() { return btnTabSongs_; }
    engine::Button& TabFavorites() { return btnTabFavorites_; }
    const engine::Label& Tips() const { return lbTips_; }
    const engine::Widget& TipsObj() const { return tipsObj_; }
    const engine::Label& DiamondReward() const { return lblDiamondReward_; }
    const engine::Image& DiamondRewardGem() const { return diamondRewardGem_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnFirstFrame() override;
    void OnReceiveData(const engine::SceneData& data) override;

  private:
    void Layout();
    // The fixed texts in the current language; again whenever it changes.
    void ShowTexts();
    void LayoutTab(engine::Button& tab, engine::Label& label, engine::Image& selected, float x,
                   const char* textKey);
    void SpawnSongs();
    void SpawnFavoriteSongs();
    void ShowTab(bool songsTab);
    void ShowTip();
    engine::Routine C_SpawnSongs();
    engine::Routine C_SpawnFavoriteSongs();

    LastPlayItem itemLastPlay_;
    engine::Widget tipsObj_{"TipsObj"};
    engine::Label lbTips_{"lbTips"};
    engine::Label lblDiamondReward_{"lblDiamondReward"};
    engine::Image diamondRewardGem_{"diamondRewardGem"};
    engine::Button btnTabSongs_;
    engine::Label lbTabSongs_{"Label"};
    engine::Image selTabSongs_{"Selected"};
    engine::Button btnTabFavorites_;
    engine::Label lbTabFavorites_{"Label"};
    engine::Image selTabFavorites_{"Selected"};
    SongRowList songs_;
    SongRowList favorites_;
    std::vector<SongRef> allSongs_;
    engine::EventToken languageToken_ = engine::EventToken::None;
    engine::ScopedRoutine spawnSongs_;
    engine::ScopedRoutine spawnFavorites_;
};

}  // namespace vandor::keyfall
