/*
 * Builds the tappable card that shows a song's title under a fixed heading, and picks which song
 * belongs on it. The choice is a static function that needs no card: it reads the session, the
 * store and the saved game data and returns a song. SetModel stores a song and redraws the title,
 * while the heading changes separately through ShowTexts.
 */
#include "screens/home/LastPlayItem.h"

#include <utility>

#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"

namespace vandor::keyfall {

namespace {

constexpr engine::Color kCardColor{0.22f, 0.2f, 0.34f, 1.0f};
constexpr engine::Color kCoverColor{0.9f, 0.55f, 0.25f, 1.0f};

}  // namespace

LastPlayItem::LastPlayItem(engine::GameContext& context, std::string name)
    : button_(context.Get<engine::UiSystem>(), std::move(name), engine::SpriteVisual{}) {
    button_.SetSize({kWidth, kHeight});
    button_.Sprite()->color = kCardColor;
    button_.Sprite()->cornerRadius = 28.0f;
    imgCDCover_.SetParent(&button_);
    imgCDCover_.SetSize({130.0f, 130.0f});
    imgCDCover_.SetLocalPosition({20.0f, 20.0f, 0.0f});
    imgCDCover_.Sprite()->color = kCoverColor;
    // Half of the 130 side, which rounds the square into a disc.
    imgCDCover_.Sprite()->cornerRadius = 65.0f;
    lbHeading_.SetParent(&button_);
    lbHeading_.SetSize({760.0f, 50.0f});
    lbHeading_.SetLocalPosition({180.0f, 100.0f, 0.0f});
    lbHeading_.Text()->fontSize = 32.0f;
    lbHeading_.Text()->align = engine::TextAlign::Left;
    ShowTexts(context.Get<engine::Localization>());
    lbSongTitle_.SetParent(&button_);
    lbSongTitle_.SetSize({760.0f, 70.0f});
    lbSongTitle_.SetLocalPosition({180.0f, 30.0f, 0.0f});
    lbSongTitle_.Text()->fontSize = 50.0f;
    lbSongTitle_.Text()->bold = true;
    lbSongTitle_.Text()->align = engine::TextAlign::Left;
}

void LastPlayItem::SetModel(std::shared_ptr<SongDataModel> song) {
    // Compares pointers, not contents: after a change inside the same song object, RefreshView has
    // to be called directly.
    if (song == model_) {
        return;
    }
    model_ = std::move(song);
    RefreshView();
}

void LastPlayItem::ShowTexts(const engine::Localization& texts) {
    lbHeading_.SetText(texts.Get("home_last_played"));
}

void LastPlayItem::RefreshView() {
    lbSongTitle_.SetText(model_ ? model_->name : std::string());
}

std::shared_ptr<SongDataModel> LastPlayItem::ChooseSong(engine::GameContext& context,
                                                        std::shared_ptr<SongDataModel> current) {
    GameManager& manager = context.Get<GameManager>();
    // A level kept from this session wins before the catalogue is looked at, so this path works
    // even while the store data is null.
    const auto& lastLevel = manager.SessionData().lastLevel;
    if (lastLevel) {
        return lastLevel->songData;
    }
    const auto& store = manager.StoreData();
    if (!store) {
        engine::Log::Warning("Can't get song list from store data, can't display last play item");
        return current;
    }
    const std::string& lastPlayed = manager.GameData().lastPlaySongID;
    if (!lastPlayed.empty()) {
        for (const SongRef& song : store->allSongs) {
            // A substring is enough: a saved "x_12_y" matches storeID "12", and the first match in
            // catalogue order wins. An empty storeID is skipped because find would report it at
            // position 0 of any string.
            if (!song->storeID.empty() && lastPlayed.find(song->storeID) != std::string::npos) {
                return song;
            }
        }
    }
    return store->allSongs.empty() ? current : store->allSongs.front();
}

}  // namespace vandor::keyfall
