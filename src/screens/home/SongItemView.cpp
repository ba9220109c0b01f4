/*
 * Draws one song row and turns taps on it into events. Layout fixes the positions once; after that
 * a refresh pulls the favourite mark, the row state and the best stars from the player's data and
 * shows the group that fits the state. The row decides nothing about playing or buying: it raises
 * an event and leaves the rest to the subscribers. Favourites are the exception, since the row
 * edits the profile's list itself and saves it. Data changed elsewhere shows up only after another
 * refresh.
 */
#include "screens/home/SongItemView.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/player/HighScoreManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "progression/SongHelper.h"

namespace vandor::keyfall {

namespace {

constexpr engine::Color kRowColor{0.16f, 0.17f, 0.22f, 1.0f};
constexpr engine::Color kStarOff{0.35f, 0.35f, 0.4f, 1.0f};
constexpr engine::Color kStarOn{1.0f, 0.8f, 0.2f, 1.0f};
constexpr engine::Color kBuyColor{0.2f, 0.65f, 0.45f, 1.0f};
constexpr engine::Color kFavoriteOff{0.3f, 0.3f, 0.36f, 1.0f};
constexpr engine::Color kFavoriteOn{0.95f, 0.3f, 0.45f, 1.0f};
constexpr float kStarSize = 28.0f;
constexpr float kFavoriteSize = 56.0f;
constexpr float kGroupX = 700.0f;
constexpr float kGroupWidth = 240.0f;
// 240 - 20 = 220, which leaves 10 on either side when the button is placed at x = 10 in its group.
constexpr float kBuyWidth = kGroupWidth - 20.0f;
constexpr float kBuyHeight = 90.0f;
constexpr float kGemSize = 52.0f;
constexpr float kGemX = 22.0f;
// 22 + 52 + 4 = 78, just right of the gem; the price label then gets 220 - 78 - 10 = 132 of width.
constexpr float kPriceX = kGemX + kGemSize + 4.0f;

engine::TextVisual Text(float size, engine::TextAlign align, bool bold = false) {
    engine::TextVisual text;
    text.fontSize = size;
    text.align = align;
    text.bold = bold;
    return text;
}

void Place(engine::Node& node, engine::Node& parent, float x, float y) {
    node.SetParent(&parent);
    node.SetLocalPosition({x, y, 0.0f});
}

}  // namespace

// The click handlers capture this, so the row must stay at one address for its whole life; the
// deleted copy operations keep to that.
SongItemView::SongItemView(engine::GameContext& context, std::string name)
    : context_(context),
      button_(context.Get<engine::UiSystem>(), std::move(name), engine::SpriteVisual{}),
      btnBuy_(context.Get<engine::UiSystem>(), "btnBuy", engine::SpriteVisual{}),
      favoriteButton_(context.Get<engine::UiSystem>(), "favoriteButton", engine::SpriteVisual{}) {
    Layout();
    button_.AddOnClick([this] { OnSongItemClicked(); });
    btnBuy_.AddOnClick([this] { OnSongBuyItemClicked(); });
    favoriteButton_.AddOnClick([this] { OnFavoriteClick(); });
}

void SongItemView::Layout() {
    button_.SetSize({kWidth, kHeight});
    button_.Sprite()->color = kRowColor;
    button_.Sprite()->cornerRadius = 24.0f;

    *lbIndex_.Text() = Text(44.0f, engine::TextAlign::Center, true);
    lbIndex_.SetSize({100.0f, 60.0f});
    Place(lbIndex_, button_, 0.0f, 50.0f);
    *lbSongTitle_.Text() = Text(48.0f, engine::TextAlign::Left, true);
    lbSongTitle_.Text()->shrinkToFit = true;
    lbSongTitle_.SetSize({490.0f, 60.0f});
    Place(lbSongTitle_, button_, 110.0f, 86.0f);
    *lbAuthor_.Text() = Text(32.0f, engine::TextAlign::Left);
    lbAuthor_.Text()->shrinkToFit = true;
    lbAuthor_.SetSize({490.0f, 40.0f});
    Place(lbAuthor_, button_, 110.0f, 40.0f);

    Place(starGroup_, button_, 110.0f, 12.0f);
    for (std::size_t i = 0; i < starImages_.size(); ++i) {
        engine::Toggle& star = starImages_[i];
        star.SetName("star" + std::to_string(i + 1));
        star.SetSize({kStarSize, kStarSize});
        star.Sprite()->color = kStarOff;
        star.Checkmark().SetSize({kStarSize, kStarSize});
        star.Checkmark().Sprite()->color = kStarOn;
        // The stars are toggles used for display alone; a tap must not change a result.
        star.SetInteractable(false);
        // Stars stand 36 apart (28 wide plus a gap of 8), so the sixth starts at 180 and ends at
        // 208.
        Place(star, starGroup_, static_cast<float>(i) * (kStarSize + 8.0f), 0.0f);
    }

    favoriteButton_.SetSize({kFavoriteSize, kFavoriteSize});
    favoriteButton_.Sprite()->visible = false;
    // Sits between the title, which ends at 110 + 490 = 600, and the state groups at 700; it ends
    // at 674 and is centred vertically at (160 - 56) / 2 = 52.
    Place(favoriteButton_, button_, 618.0f, (kHeight - kFavoriteSize) / 2.0f);
    for (engine::Image* mark : {&favoriteOff_, &favoriteOn_}) {
        mark->SetSize({kFavoriteSize, kFavoriteSize});
        mark->Sprite()->cornerRadius = kFavoriteSize / 2.0f;
        Place(*mark, favoriteButton_, 0.0f, 0.0f);
    }
    favoriteOff_.Sprite()->color = kFavoriteOff;
    favoriteOn_.Sprite()->color = kFavoriteOn;
    // The "on" mark lies over the "off" mark at the same place, so switching this one alone is
    // enough to change the look.
    favoriteOn_.SetActive(false);

    Place(unlockedGroup_, button_, kGroupX, 0.0f);
    *lbPlay_.Text() = Text(44.0f, engine::TextAlign::Center, true);
    lbPlay_.SetSize({kGroupWidth, kHeight});
    Place(lbPlay_, unlockedGroup_, 0.0f, 0.0f);

    Place(lockedGroup_, button_, kGroupX, 0.0f);
    *lblDeficientStar_.Text() = Text(30.0f, engine::TextAlign::Center);
    lblDeficientStar_.SetSize({kGroupWidth, kHeight});
    Place(lblDeficientStar_, lockedGroup_, 0.0f, 0.0f);

    Place(buyOnlyGroup_, button_, kGroupX, 0.0f);
    btnBuy_.SetSize({kBuyWidth, kBuyHeight});
    btnBuy_.Sprite()->color = kBuyColor;
    btnBuy_.Sprite()->cornerRadius = 30.0f;
    Place(btnBuy_, buyOnlyGroup_, 10.0f, (kHeight - kBuyHeight) / 2.0f);
    // The gem before the price, as on the other shop buttons.
    priceGem_.SetSize({kGemSize, kGemSize});
    priceGem_.Sprite()->image = "InGame/diamond";
    Place(priceGem_, btnBuy_, kGemX, (kBuyHeight - kGemSize) / 2.0f);
    *priceRuby_.Text() = Text(40.0f, engine::TextAlign::Center, true);
    priceRuby_.SetSize({kBuyWidth - kPriceX - 10.0f, kBuyHeight});
    Place(priceRuby_, btnBuy_, kPriceX, 0.0f);

    // The three groups share one place, so they stay hidden until a refresh knows the state.
    unlockedGroup_.SetActive(false);
    lockedGroup_.SetActive(false);
    buyOnlyGroup_.SetActive(false);
}

void SongItemView::SetModel(std::shared_ptr<SongDataModel> song) {
    model_ = std::move(song);
    RefreshItemView();
}

void SongItemView::SetIndex(int index) {
    index_ = index;
    lbIndex_.SetText(std::to_string(index));
}

void SongItemView::SetShowsState(bool shows) {
    showsState_ = shows;
    ShowGroups();
}

void SongItemView::RefreshItemView() {
    // An inactive row keeps its song but draws nothing, so it needs another refresh once it is
    // active again.
    if (!model_ || !button_.ActiveSelf()) {
        return;
    }
    RefreshView();
    ShowSongResult();
}

void SongItemView::RefreshView() {
    // This check also covers CheckCurrentStarToUnlockSong, which dereferences the model without
    // testing it.
    if (!model_) {
        return;
    }
    lbAuthor_.SetText(model_->author);
    lbSongTitle_.SetText(model_->name);
    lbIndex_.SetText(std::to_string(index_));
    CheckCurrentStarToUnlockSong();
}

void SongItemView::CheckCurrentStarToUnlockSong() {
    const std::vector<int>* favourites = context_.Get<ProfileHelper>().UserFavoriteSongs();
    // A null list counts as not being a favourite, so the mark is off until there is a list to
    // search.
    isFavoriteOn_ = favourites != nullptr && std::find(favourites->begin(), favourites->end(),
                                                       model_->ID) != favourites->end();
    favoriteOn_.SetActive(isFavoriteOn_);

    // The state has to be read before the texts and ShowGroups below, which all depend on it.
    state_ = SongHelper::RowState(context_, *model_);
    const engine::Localization& texts = context_.Get<engine::Localization>();
    lbPlay_.SetText(texts.Get("home_song_opened"));
    if (state_ == SongRowState::Locked) {
        // One star reads as a singular in the languages that have one.
        const std::string stars = std::to_string(model_->starsToUnlock);
        lblDeficientStar_.SetText(model_->starsToUnlock == 1
                                      ? texts.Format("deficientstarunlocksongs_one", {stars})
                                      : texts.Format("deficientstarunlocksongs", {stars}));
    } else {
        lblDeficientStar_.SetText({});
    }
    // A price of 50 reads "x 50"; in the other states the text is emptied so that no earlier price
    // remains.
    priceRuby_.SetText(state_ == SongRowState::BuyOnly ? "x " + std::to_string(model_->pricePrimary)
                                                       : std::string());
    ShowGroups();
}

void SongItemView::ShowGroups() {
    // The state has a single value, so at most one of these three groups is visible. With
    // showsState_ off all three are hidden, and the favourite button with them.
    unlockedGroup_.SetActive(showsState_ && state_ == SongRowState::Unlocked);
    lockedGroup_.SetActive(showsState_ && state_ == SongRowState::Locked);
    buyOnlyGroup_.SetActive(showsState_ && state_ == SongRowState::BuyOnly);
    favoriteButton_.SetActive(showsState_);
}

void SongItemView::ShowSongResult() {
    if (model_) {
        SetNumStars(
            context_.Get<HighScoreManager>().GetHighScore(model_->storeID, ScoreType::Star));
    }
}

void SongItemView::SetNumStars(int stars) {
    for (std::size_t i = 0; i < starImages_.size(); ++i) {
        starImages_[i].SetActive(true);
        // With stars = 2 the toggles at i = 0 and 1 are on, since 1 <= 2 and 2 <= 2, and the rest
        // are off. Zero or less clears them all, and a count above the last toggle lights them all
        // without running past the array.
        starImages_[i].SetIsOn(static_cast<int>(i) + 1 <= stars);
    }
}

void SongItemView::OnSongItemClicked() {
    if (!model_) {
        return;
    }
    // A song that is not open yet can only be bought.
    if (showsState_ && !SongHelper::IsOpened(context_, *model_)) {
        OnSongBuyItemClicked();
        return;
    }
    onSongSelected_.Raise(model_);
}

void SongItemView::OnSongBuyItemClicked() {
    // Locked songs arrive here as well as buy-only ones, through a tap on the row. Subscribers get
    // the row itself and can read its song and state.
    onTryToBuySong_.Raise(*this);
}

void SongItemView::OnFavoriteClick() {
    engine::Log::Info("OnFavoriteClick");
    ProfileHelper& profile = context_.Get<ProfileHelper>();
    // This points at the profile's own list, so the edits below change it in place. When it is
    // null the method returns before the mark flips, which keeps the display and the data in step.
    std::vector<int>* favourites = profile.UserFavoriteSongs();
    if (!model_ || favourites == nullptr) {
        return;
    }
    isFavoriteOn_ = !isFavoriteOn_;
    favoriteOn_.SetActive(isFavoriteOn_);
    const int id = model_->ID;
    // Removes every copy before adding one back, so the list never gains a duplicate: unmarking 4
    // in {4, 7, 4} leaves {7}, and marking it again gives {7, 4}.
    std::erase(*favourites, id);
    if (isFavoriteOn_) {
        favourites->push_back(id);
    }
    profile.SaveLocalUserData();
}

}  // namespace vandor::keyfall
