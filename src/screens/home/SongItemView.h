#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "progression/SongRowState.h"
#include "records/SongDataModel.h"

namespace vandor::keyfall {

// One song row of every song list: number, title, author, the best stars, the favourite
// mark, and one of three groups by the song's state: play, the stars still needed, or the
// price. A tap on an opened row raises OnSongSelected; a tap on any other row, or on the
// price, raises OnTryToBuySong. Every refresh reads state, stars and favourite anew.
class SongItemView {
  public:
    static constexpr int kStarCount = 6;
    static constexpr float kWidth = 960.0f;
    static constexpr float kHeight = 160.0f;

    SongItemView(engine::GameContext& context, std::string name);
    SongItemView(const SongItemView&) = delete;
    SongItemView& operator=(const SongItemView&) = delete;

    // The row itself, to place in a list.
    engine::Button& Root() { return button_; }
    const engine::Button& Root() const { return button_; }

    // Stores the song and refreshes the row.
    void SetModel(std::shared_ptr<SongDataModel> song);
    const std::shared_ptr<SongDataModel>& Model() const { return model_; }
    void SetIndex(int index);
    int Index() const { return index_; }

    // For a row with a song that is active: its texts, state and best stars.
    void RefreshItemView();
    void RefreshView();
    void CheckCurrentStarToUnlockSong();
    // The song's best star count.
    void ShowSongResult();
    // Star toggle i (from 1) is checked exactly when i <= stars.
    void SetNumStars(int stars);
    void SetTitle(std::string title) { lbSongTitle_.SetText(std::move(title)); }
    // A card that only shows its song (the result screen's) hides the three state groups.
    void SetShowsState(bool shows);

    SongRowState State() const { return state_; }
    bool IsOpened() const { return state_ == SongRowState::Unlocked; }
    bool IsFavoriteOn() const { return isFavoriteOn_; }

    const engine::Label& Title() const { return lbSongTitle_; }
    const engine::Label& Author() const { return lbAuthor_; }
    const engine::Label& IndexLabel() const { return lbIndex_; }
    const engine::Widget& UnlockedGroup() const { return unlockedGroup_; }
    const engine::Widget& LockedGroup() const { return lockedGroup_; }
    const engine::Widget& BuyOnlyGroup() const { return buyOnlyGroup_; }
    const engine::Label& DeficientStar() const { return lblDeficientStar_; }
    const engine::Label& PriceRuby() const { return priceRuby_; }
    const engine::Image& PriceGem() const { return priceGem_; }
    engine::Button& BuyButton() { return btnBuy_; }
    engine::Button& FavoriteButton() { return favoriteButton_; }
    const engine::Widget& FavoriteOn() const { return favoriteOn_; }
    const engine::Toggle& Star(int i) const { return starImages_[static_cast<std::size_t>(i)]; }

    void OnSongItemClicked();
    void OnSongBuyItemClicked();
    // Marks or unmarks the song as a favourite and saves the player at once.
    void OnFavoriteClick();

    engine::Event<const std::shared_ptr<SongDataModel>&>& OnSongSelected() {
        return onSongSelected_;
    }
    engine::Event<SongItemView&>& OnTryToBuySong() { return onTryToBuySong_; }

  private:
    void Layout();
    void ShowGroups();

    engine::GameContext& context_;
    engine::Button button_;
    engine::Label lbIndex_{"lbIndex"};
    engine::Label lbSongTitle_{"lbSongTitle"};
    engine::Label lbAuthor_{"lbAuthor"};
    engine::Widget unlockedGroup_{"unlockedGroup"};
    engine::Label lbPlay_{"lbPlay"};
    engine::Widget lockedGroup_{"lockedGroup"};
    engine::Label lblDeficientStar_{"lblDeficientStar"};
    engine::Widget buyOnlyGroup_{"buyOnlyGroup"};
    engine::Button btnBuy_;
    engine::Image priceGem_{"priceGem"};
    engine::Label priceRuby_{"priceRuby"};
    engine::Button favoriteButton_;
    engine::Image favoriteOff_{"favorite_off"};
    engine::Image favoriteOn_{"favorite_on"};
    engine::Widget starGroup_{"starImages"};
    std::array<engine::Toggle, kStarCount> starImages_;
    std::shared_ptr<SongDataModel> model_;
    SongRowState state_ = SongRowState::Locked;
    bool isFavoriteOn_ = false;
    bool showsState_ = true;
    int index_ = 0;
    engine::Event<const std::shared_ptr<SongDataModel>&> onSongSelected_;
    engine::Event<SongItemView&> onTryToBuySong_;
};

}  // namespace vandor::keyfall
