/*
 * Runs the home screen: the last-played card, a tip, the video reward label and two tabs listing
 * all songs and the favourites. OnCreate builds the widgets, OnFirstFrame takes over the
 * catalogue, starts filling the song list and checks the daily reward, and OnActivate refreshes
 * what may have changed while another screen was in front. The song list is spawned once and then
 * only refreshed, whereas the favourites are cleared and rebuilt each time their tab is tapped.
 * Both lists draw on allSongs_ and share the same tap and purchase handlers.
 */
#include "screens/home/HomeSceneController.h"

#include <algorithm>
#include <string>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "progression/DailyRewardCycle.h"
#include "progression/ProgressionReports.h"
#include "progression/SongHelper.h"
#include "progression/SongPurchase.h"
#include "progression/SongRandom.h"
#include "records/GameConsts.h"
#include "records/LevelDataModel.h"
#include "screens/home/SongStart.h"

namespace vandor::keyfall {

namespace {

// The list ends 20 units below the tabs, which start at 1300, and is 1280 - 200 = 1080 high.
constexpr float kListTop = 1280.0f;
constexpr float kListBottom = 200.0f;
constexpr float kTabY = 1300.0f;
constexpr float kTabWidth = 470.0f;
constexpr float kTabHeight = 110.0f;
// Light, so the unselected tab's dark label reads on it.
constexpr engine::Color kTabColor{0.72f, 0.74f, 0.8f, 1.0f};
constexpr engine::Color kTabSelected{0.98f, 0.75f, 0.2f, 1.0f};
constexpr engine::Color kTabLabelOn{1.0f, 1.0f, 1.0f, 1.0f};

const SongStart kHomeStart{ClickItem::PlaySongInHome};

}  // namespace

HomeSceneController::HomeSceneController(engine::GameContext& context)
    : SongScreen(context),
      itemLastPlay_(context, "itemLastPlay"),
      btnTabSongs_(context.Get<engine::UiSystem>(), "btnTabSongs", engine::SpriteVisual{}),
      btnTabFavorites_(context.Get<engine::UiSystem>(), "btnTabFavorites", engine::SpriteVisual{}),
      songs_(context, "scrollviewTabSong"),
      favorites_(context, "scrollviewTabFavorite") {}

// The subscription's callback captures this, so it must end with the screen. Find is used with a
// null check, so destruction also works when the context no longer has a Localization.
HomeSceneController::~HomeSceneController() {
    if (auto* texts = Context().Find<engine::Localization>()) {
        texts->LanguageChanged().Unsubscribe(languageToken_);
    }
}

// Layout comes first, since ShowTab then sets colours and visibility on the widgets it has
// arranged. The screen opens on the songs tab.
void HomeSceneController::OnCreate() {
    Layout();
    // The language is chosen on the settings screen while this one waits below.
    languageToken_ = Context().Get<engine::Localization>().LanguageChanged().Subscribe(
        [this](const std::string&) { ShowTexts(); });
    itemLastPlay_.Root().AddOnClick([this] { ReplayLastSong(); });
    btnTabSongs_.AddOnClick([this] { BtnTabSongClicked(); });
    btnTabFavorites_.AddOnClick([this] { BtnTabFavoriteClicked(); });
    ShowTab(true);
}

void HomeSceneController::Layout() {
    constexpr float width = engine::Stage::kCanvasWidth;
    // Only arranges the title here; its text comes from ShowTexts at the end, as it does after a
    // language change.
    LayoutTitle();

    lblDiamondReward_.SetParent(&Root());
    lblDiamondReward_.SetSize({200.0f, 60.0f});
    // Right-aligned, the amount ends at width - 296 + 200 = width - 96, 4 units before the gem at
    // width - 92.
    lblDiamondReward_.SetLocalPosition({width - 296.0f, 1740.0f, 0.0f});
    lblDiamondReward_.Text()->fontSize = 40.0f;
    lblDiamondReward_.Text()->align = engine::TextAlign::Right;
    // The reward's gem after its amount, so "x 5" reads as diamonds.
    diamondRewardGem_.SetParent(&Root());
    diamondRewardGem_.SetSize({52.0f, 52.0f});
    diamondRewardGem_.SetLocalPosition({width - 92.0f, 1744.0f, 0.0f});
    diamondRewardGem_.Sprite()->image = "InGame/diamond";
    // Stays hidden until OnFirstFrame finds a reward other than 0 in the configuration.
    diamondRewardGem_.SetActive(false);

    const float left = (width - LastPlayItem::kWidth) / 2.0f;
    itemLastPlay_.Root().SetParent(&Root());
    itemLastPlay_.Root().SetLocalPosition({left, 1500.0f, 0.0f});

    tipsObj_.SetParent(&Root());
    tipsObj_.SetLocalPosition({left, 1425.0f, 0.0f});
    lbTips_.SetParent(&tipsObj_);
    lbTips_.SetSize({LastPlayItem::kWidth, 60.0f});
    lbTips_.Text()->fontSize = 34.0f;

    // The first tab starts at the card's left edge and the second ends at its right edge, so the
    // tabs line up with the card above.
    LayoutTab(btnTabSongs_, lbTabSongs_, selTabSongs_, left, "home_tab_songs");
    LayoutTab(btnTabFavorites_, lbTabFavorites_, selTabFavorites_,
              left + LastPlayItem::kWidth - kTabWidth, "home_tab_favorites");

    // Both lists fill the same rectangle; ShowTab makes sure only one of them is active.
    for (SongRowList* list : {&songs_, &favorites_}) {
        list->View().SetParent(&Root());
        list->View().SetLocalPosition({(width - SongItemView::kWidth) / 2.0f, kListBottom, 0.0f});
        list->View().SetSize({SongItemView::kWidth, kListTop - kListBottom});
    }
    ShowTexts();
}

// The highlight is a child image as large as the tab, so selecting a tab means switching that
// image on rather than recolouring the button.
void HomeSceneController::LayoutTab(engine::Button& tab, engine::Label& label,
                                    engine::Image& selected, float x, const char* textKey) {
    tab.SetParent(&Root());
    tab.SetSize({kTabWidth, kTabHeight});
    tab.SetLocalPosition({x, kTabY, 0.0f});
    tab.Sprite()->color = kTabColor;
    tab.Sprite()->cornerRadius = 30.0f;
    selected.SetParent(&tab);
    selected.SetSize({kTabWidth, kTabHeight});
    selected.Sprite()->color = kTabSelected;
    selected.Sprite()->cornerRadius = 30.0f;
    label.SetParent(&tab);
    label.SetSize({kTabWidth, kTabHeight});
    label.Text()->fontSize = 44.0f;
    label.Text()->bold = true;
    label.SetText(Context().Get<engine::Localization>().Get(textKey));
}

// Runs from Layout and again at each language change, so any fixed text added to this screen
// belongs here too. The tip is not included; ShowTip sets it on activation.
void HomeSceneController::ShowTexts() {
    const engine::Localization& texts = Context().Get<engine::Localization>();
    TitleLabel().SetText(texts.Get("home_title"));
    lbTabSongs_.SetText(texts.Get("home_tab_songs"));
    lbTabFavorites_.SetText(texts.Get("home_tab_favorites"));
    itemLastPlay_.ShowTexts(texts);
}

void HomeSceneController::OnFirstFrame() {
    SceneController::OnFirstFrame();
    GameManager& manager = Context().Get<GameManager>();
    const GameConfigModel& config = manager.Configuration();
    if (!config.enableTips) {
        tipsObj_.SetActive(false);
    }
    // Without store data allSongs_ is left as it is, and the screen carries on with the reward
    // label and the daily check.
    if (manager.StoreData()) {
        allSongs_ = manager.StoreData()->allSongs;
    } else {
        engine::Log::Warning("Home screen: no catalogue yet, no songs to show");
    }
    spawnSongs_.Start(Context().Routines(), C_SpawnSongs());
    // A reward of 5 shows "x 5" with the gem; at 0 the label stays empty and the gem hidden.
    if (config.videoAdsReward != 0) {
        lblDiamondReward_.SetText("x " + std::to_string(config.videoAdsReward));
        diamondRewardGem_.SetActive(true);
    }
    CheckDailyReward();
}

// Compares the stored day text with the local time and the number of configured steps. When a
// reward is due, check.text travels to the popup, and a claim there stores that same text under
// this key for the next check to read. Closing the popup without claiming leaves the stored text
// alone.
void HomeSceneController::CheckDailyReward() {
    const std::string stored =
        Context().Platform().preferences.GetString(GameConsts::KEY_DAILY_REWARD);
    const int steps = DailyRewardCycle::StepCount(Context().Get<GameManager>().Configuration());
    const DailyRewardCycle::Check check =
        DailyRewardCycle::Decide(stored, Context().Platform().clock.LocalNow(), steps);
    if (!check.due) {
        return;
    }
    Context().Get<SceneManager>().OpenPopup(Scenes::DailyRewardPopUp, check.text);
    // The daily achievements are reset when the reward is offered, without waiting for a claim.
    ResetDailyReward();
}

void HomeSceneController::ResetDailyReward() {
    Context().Get<ProgressionReports>().ResetAchievementsWithTag(GameConsts::ACHIEVEMENT_TAG_DAILY);
}

// Spawns in one frame and lays out in the next, so Relayout works on rows that already exist.
engine::Routine HomeSceneController::C_SpawnSongs() {
    co_await engine::NextFrame{};
    SpawnSongs();
    co_await engine::NextFrame{};
    RefreshListView();
}

// Has no Clear, unlike the favourites, because only the routine from OnFirstFrame calls it. Rows
// are numbered by song ID.
void HomeSceneController::SpawnSongs() {
    songs_.Spawn(
        allSongs_, [](std::size_t, const SongDataModel& song) { return song.ID; },
        [this](const std::shared_ptr<SongDataModel>& song) { OnSongItemClicked(song); },
        [this](SongItemView& row) { OnTryToBuySong(row); });
}

void HomeSceneController::RefreshListView() {
    songs_.Relayout();
}

void HomeSceneController::RefreshListViewFavorite() {
    favorites_.Relayout();
}

void HomeSceneController::OnActivate() {
    SceneController::OnActivate();
    SlideInAndOut("showtoright", [](Scenes) { return "hidetoleft"; });
    AllowSongStart();
    ShowTip();
    itemLastPlay_.SetModel(LastPlayItem::ChooseSong(Context(), itemLastPlay_.Model()));
    // The rows are kept between visits and only refreshed.
    ResetSongListHome();
}

void HomeSceneController::ShowTip() {
    const GameConfigModel& config = Context().Get<GameManager>().Configuration();
    // The check for an empty list also guarantees a count of at least 1 for the random pick below.
    if (!config.enableTips || config.tipsKey.empty()) {
        return;
    }
    const int count = static_cast<int>(config.tipsKey.size());
    // Used as a subscript without a further check, so the result has to lie between 0 and count -
    // 1.
    const int index = Context().Get<SongRandom>().Index(count);
    lbTips_.SetText(
        Context().Get<engine::Localization>().Get(config.tipsKey[static_cast<std::size_t>(index)]));
}

void HomeSceneController::OnReceiveData(const engine::SceneData& data) {
    const std::string* text = data.Holds<std::string>() ? data.Get<std::string>() : nullptr;
    // The marker may stand anywhere in the text. Data that is not a string, or lacks the marker,
    // changes nothing.
    if (text != nullptr && text->find("from_skin") != std::string::npos) {
        Context().Get<SceneManager>().OpenScene(Scenes::SkinGameUI, {}, false);
    }
}

void HomeSceneController::ResetSongListHome() {
    songs_.RefreshRows();
}

// Switches label colours, highlights and list visibility only. Filling or clearing the favourites
// is left to the tab handlers.
void HomeSceneController::ShowTab(bool songsTab) {
    lbTabSongs_.Text()->color = songsTab ? kTabLabelOn : kTabLabelOff;
    selTabSongs_.SetActive(songsTab);
    lbTabFavorites_.Text()->color = songsTab ? kTabLabelOff : kTabLabelOn;
    selTabFavorites_.SetActive(!songsTab);
    songs_.View().SetActive(songsTab);
    favorites_.View().SetActive(!songsTab);
}

void HomeSceneController::BtnTabSongClicked() {
    // Stopped before the clear: a routine still waiting for its next frame would otherwise fill
    // the list again after it was emptied.
    spawnFavorites_.Stop();
    favorites_.Clear();
    ShowTab(true);
    ResetSongListHome();
}

void HomeSceneController::BtnTabFavoriteClicked() {
    ShowTab(false);
    // The old rows go at once and the new ones arrive a frame later, so the tab is briefly empty.
    // Tapping the tab again rebuilds the list instead of adding to it.
    favorites_.Clear();
    spawnFavorites_.Start(Context().Routines(), C_SpawnFavoriteSongs());
}

engine::Routine HomeSceneController::C_SpawnFavoriteSongs() {
    co_await engine::NextFrame{};
    SpawnFavoriteSongs();
    co_await engine::NextFrame{};
    RefreshListViewFavorite();
}

// Walks the catalogue rather than the player's marks, so a mark without a matching song is dropped
// and a mark listed twice still gives one row. With no marks at all the list is spawned empty.
void HomeSceneController::SpawnFavoriteSongs() {
    std::vector<SongRef> favourites;
    if (const std::vector<int>* marked = Context().Get<ProfileHelper>().UserFavoriteSongs()) {
        for (const SongRef& song : allSongs_) {
            if (std::find(marked->begin(), marked->end(), song->ID) != marked->end()) {
                favourites.push_back(song);
            }
        }
    }
    engine::GameContext& context = Context();
    // Locked songs come first, then lower IDs. Opened 3, locked 8, opened 1 and locked 5 end up as
    // 5, 8, 1, 3.
    std::stable_sort(favourites.begin(), favourites.end(),
                     [&context](const SongRef& a, const SongRef& b) {
                         const bool openA = SongHelper::IsOpened(context, *a);
                         const bool openB = SongHelper::IsOpened(context, *b);
                         if (openA != openB) {
                             // The two differ here, so a goes first exactly when it is the locked
                             // one.
                             return !openA;
                         }
                         if (a->ID != b->ID) {
                             return a->ID < b->ID;
                         }
                         // Reached only when two entries share both lock state and ID.
                         return a->starsToUnlock < b->starsToUnlock;
                     });
    favorites_.Spawn(
        favourites, [](std::size_t, const SongDataModel& song) { return song.ID; },
        [this](const std::shared_ptr<SongDataModel>& song) { OnSongItemClicked(song); },
        [this](SongItemView& row) { OnTryToBuySong(row); });
}

void HomeSceneController::OnSongItemClicked(const std::shared_ptr<SongDataModel>& song) {
    StartOnce(kHomeStart, song);
}

// Shared by both tabs. Only the tapped row is redrawn, and only after a successful purchase.
void HomeSceneController::OnTryToBuySong(SongItemView& row) {
    if (row.Model() && SongPurchase::TryToBuySong(Context(), *row.Model(), PurchaseScreen::Home)) {
        row.RefreshItemView();
    }
}

// Passes true so that this replay is counted, unlike the one on the favourites screen.
void HomeSceneController::ReplayLastSong() {
    SongStart::ReplayLast(Context(), itemLastPlay_.Model(), true);
}

void HomeSceneController::Add3StarSongs() {
    SongStart::Add3StarSongs(Context());
}

}  // namespace vandor::keyfall
