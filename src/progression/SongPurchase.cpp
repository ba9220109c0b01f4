/*
 * Sells a song for diamonds: it checks ownership, balance and the bought list, then records the
 * song, takes the price and sends the reports. All refusals come before the first change, so a
 * false result leaves the profile as it was.
 */
#include "progression/SongPurchase.h"

#include "data/game/DiamondLedger.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "progression/ProgressionReports.h"
#include "progression/SongHelper.h"

namespace vandor::keyfall {

bool SongPurchase::TryToBuySong(engine::GameContext& context, const SongDataModel& song,
                                PurchaseScreen screen) {
    if (screen == PurchaseScreen::Home || screen == PurchaseScreen::Favourites) {
        engine::Log::Info("OnTryToBuySong");
    }
    // A second tap on a row that has not redrawn yet must not charge again.
    if (SongHelper::IsBought(context, song.storeID)) {
        return false;
    }
    ProfileHelper& profile = context.Get<ProfileHelper>();
    const int diamonds = profile.CurrentDiamond();
    std::vector<std::string>* bought = profile.ListBoughtSongs();
    // A balance equal to the price is enough. A missing bought list also refuses, because the
    // diamonds would be spent with nowhere to record the song.
    if (diamonds < song.pricePrimary || bought == nullptr) {
        return false;
    }
    bought->push_back(song.storeID);
    // The ledger takes a signed change, so the price is negated, and the text names the song as
    // the reason.
    ChangeDiamonds(profile, -song.pricePrimary, "song " + song.storeID);

    ProgressionReports& reports = context.Get<ProgressionReports>();
    reports.LogBuyInGameItem("Song" + song.storeID, 1, song.pricePrimary);
    reports.LogAchievement("numSongPlayed", 1);
    if (song.starsToUnlock == 0 && screen != PurchaseScreen::ResultNextSong) {
        reports.LogBuyPremiumSong(song.name);
    }
    return true;
}

}  // namespace vandor::keyfall
