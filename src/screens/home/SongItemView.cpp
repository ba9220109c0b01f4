#include "screens/home/SongItemView.h"

#include <utility>

#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

namespace {

constexpr engine::Color kRowColor{0.16f, 0.17f, 0.22f, 1.0f};
constexpr engine::Color kStarOff{0.35f, 0.35f, 0.4f, 1.0f};
constexpr engine::Color kStarOn{1.0f, 0.8f, 0.2f, 1.0f};
constexpr float kStarSize = 28.0f;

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

SongItemView::SongItemView(engine::UiSystem& ui, const engine::Localization& texts,
                           std::string name)
    : texts_(texts), button_(ui, std::move(name), engine::SpriteVisual{}) {
    Layout();
    button_.AddOnClick([this] { OnSongItemClicked(); });
}

void SongItemView::Layout() {
    button_.SetSize({kWidth, kHeight});
    button_.Sprite()->color = kRowColor;
    button_.Sprite()->cornerRadius = 24.0f;

    *lbIndex_.Text() = Text(44.0f, engine::TextAlign::Center, true);
    lbIndex_.SetSize({100.0f, 60.0f});
    Place(lbIndex_, button_, 0.0f, 50.0f);
    *lbSongTitle_.Text() = Text(48.0f, engine::TextAlign::Left, true);
    lbSongTitle_.SetSize({560.0f, 60.0f});
    Place(lbSongTitle_, button_, 110.0f, 86.0f);
    *lbAuthor_.Text() = Text(32.0f, engine::TextAlign::Left);
    lbAuthor_.SetSize({560.0f, 40.0f});
    Place(lbAuthor_, button_, 110.0f, 40.0f);

    Place(starGroup_, button_, 110.0f, 12.0f);
    for (std::size_t i = 0; i < starImages_.size(); ++i) {
        engine::Toggle& star = starImages_[i];
        star.SetName("star" + std::to_string(i + 1));
        star.SetSize({kStarSize, kStarSize});
        star.Sprite()->color = kStarOff;
        star.Checkmark().SetSize({kStarSize, kStarSize});
        star.Checkmark().Sprite()->color = kStarOn;
        star.SetInteractable(false);
        Place(star, starGroup_, static_cast<float>(i) * (kStarSize + 8.0f), 0.0f);
    }

    Place(unlockedGroup_, button_, 700.0f, 0.0f);
    *lbPlay_.Text() = Text(44.0f, engine::TextAlign::Center, true);
    lbPlay_.SetSize({240.0f, kHeight});
    Place(lbPlay_, unlockedGroup_, 0.0f, 0.0f);
    Place(lockedGroup_, button_, 700.0f, 0.0f);
    *lblDeficientStar_.Text() = Text(30.0f, engine::TextAlign::Center);
    lblDeficientStar_.SetSize({240.0f, kHeight});
    Place(lblDeficientStar_, lockedGroup_, 0.0f, 0.0f);
    unlockedGroup_.SetActive(false);
    lockedGroup_.SetActive(false);
}

void SongItemView::SetModel(std::shared_ptr<SongDataModel> song, bool opened) {
    model_ = std::move(song);
    opened_ = opened;
    RefreshView();
}

void SongItemView::SetIndex(int index) {
    index_ = index;
    lbIndex_.SetText(std::to_string(index));
}

void SongItemView::SetShowsState(bool shows) {
    showsState_ = shows;
    RefreshView();
}

void SongItemView::SetNumStars(int stars) {
    for (std::size_t i = 0; i < starImages_.size(); ++i) {
        starImages_[i].SetActive(true);
        starImages_[i].SetIsOn(static_cast<int>(i) + 1 <= stars);
    }
}

void SongItemView::RefreshView() {
    if (!model_) {
        return;
    }
    lbSongTitle_.SetText(model_->name);
    lbAuthor_.SetText(model_->author);
    unlockedGroup_.SetActive(showsState_ && opened_);
    lockedGroup_.SetActive(showsState_ && !opened_);
    lbPlay_.SetText(texts_.Get("home_song_opened"));
    lblDeficientStar_.SetText(
        texts_.Format("deficientstarunlocksongs", {std::to_string(model_->starsToUnlock)}));
    // Only an opened song can be started from its row.
    button_.SetInteractable(opened_);
}

void SongItemView::OnSongItemClicked() {
    if (model_) {
        onSongSelected_.Raise(model_);
    }
}

}  // namespace vandor::keyfall
