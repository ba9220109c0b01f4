/*
 * Shows the outcome of a finished run, stores it and pays for it, then offers the ways on.
 * OnActivate drives it all through DisplaySongResult: the run's counters are read, scores
 * recorded, star diamonds paid and the next song chosen before the save is announced and the
 * profile pushed. Diamonds earned from a video arrive later through a callback, which announces
 * the new total on the message bus for this same screen to display. Leaving by a button or by
 * picking a song sets isNavigatingAway_ first, so that the unlock check started here stays quiet.
 */
#include "screens/result/ResultSceneController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "audio/MidiPlayer.h"
#include "core/MessageBus.h"
#include "core/navigation/SceneManager.h"
#include "data/game/DiamondLedger.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "gameplay/run/Counter.h"
#include "progression/ProgressionReports.h"
#include "progression/SongHelper.h"
#include "progression/SongPurchase.h"
#include "screens/home/SongStart.h"
#include "screens/result/NextSongChoice.h"

namespace vandor::keyfall {

namespace {

const SongStart kNextSongStart{ClickItem::PlaySongInList};

// The template with every "{0}" replaced by the value; a text already formatted stays.
std::string FormatFirst(std::string_view pattern, std::string_view value) {
    constexpr std::string_view placeholder = "{0}";
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = pattern.find(placeholder); at != std::string_view::npos;
         at = pattern.find(placeholder, from)) {
        result.append(pattern.substr(from, at - from));
        result.append(value);
        // The search continues after the placeholder in the pattern, not in the result, so a value
        // that itself contains "{0}" is not expanded again. "a{0}b{0}" with "x" gives "axbx".
        from = at + placeholder.size();
    }
    result.append(pattern.substr(from));
    return result;
}

std::string Plus(int value) {
    return "+" + std::to_string(value);
}

}  // namespace

// The body_ initialiser reads settings_, and members are initialised in declaration order, so
// settings_ has to be declared before body_. The "{0}" added to the link is filled with the
// package id when the player shares. self_ holds this object's address for callbacks that may
// outlive it.
ResultSceneController::ResultSceneController(engine::GameContext& context)
    : SceneController(context),
      settings_(context.Get<ResultSettings>()),
      body_(settings_.storePageLink + "{0}"),
      self_(std::make_shared<ResultSceneController*>(this)) {}

ResultSceneController::~ResultSceneController() {
    *self_ = nullptr;
    // Does nothing if OnDeactivate has already run. Like the tween manager below, the bus is
    // looked up with Find because services may already be gone at this point.
    Unsubscribe();
    if (auto* tweens = Context().Find<engine::TweenManager>()) {
        tweens->Kill(scoreTween_);
    }
}

// Null selects the built-in noVideo_, so the reward code can call video_ without testing it. Only
// the address is kept: the object passed in must outlive its use here.
void ResultSceneController::SetRewardedVideo(RewardedVideo* video) {
    video_ = video != nullptr ? video : &noVideo_;
}

// Null selects noBanner_ in the same way, and the caller keeps ownership.
void ResultSceneController::SetBannerAds(BannerAds* ads) {
    banner_ = ads != nullptr ? ads : &noBanner_;
}

bool ResultSceneController::FakeUnlockSong() const {
    return settings_.fakeUnclockSong;
}

void ResultSceneController::OnCreate() {
    layout_ = BuildResultLayout(Context(), Root());
    layout_.btnReplay->AddOnClick([this] { Replay(); });
    layout_.btnMenu->AddOnClick([this] { Menu(); });
    layout_.btnHome->AddOnClick([this] { Home(); });
    layout_.btnVideoReward->AddOnClick([this] { ShowVideoReward(); });
    layout_.btnShare->AddOnClick([this] { OnAndroidTextSharingClick(); });
}

void ResultSceneController::OnActivate() {
    SceneController::OnActivate();
    // Both flags are cleared before DisplaySongResult, because that call can start the unlock
    // check for this opening.
    isNavigatingAway_ = false;
    hasNewSongsUnlocked_ = false;
    // The count-up starts after a delay, so without this the previous run's score would still show
    // until then.
    layout_.lbScore->SetText("0");
    DisplaySongResult();
    Context().Get<ProgressionReports>().LogAchievement("songFinish", 1);
    Subscribe();
    banner_->ShowBanner();
}

void ResultSceneController::OnDeactivate() {
    Unsubscribe();
    banner_->HideBanner();
    Context().Get<engine::TweenManager>().Kill(scoreTween_);
    // Forgetting the id keeps a later Kill from naming a tween of an earlier opening.
    scoreTween_ = engine::kNoTween;
}

// The subscribed_ flag pairs the calls: a second Subscribe cannot register the handler twice, and
// an Unsubscribe without a subscription returns early.
void ResultSceneController::Subscribe() {
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    Context()
        .Get<MessageBus>()
        .Subscribe<MessageBusType::DiamonChangeAtResult,
                   &ResultSceneController::OnTotalDiamonChange>(*this);
}

void ResultSceneController::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    // The bus may be gone when the game ends.
    if (auto* bus = Context().Find<MessageBus>()) {
        bus->Unsubscribe<MessageBusType::DiamonChangeAtResult,
                         &ResultSceneController::OnTotalDiamonChange>(*this);
    }
}

void ResultSceneController::DisplaySongResult() {
    engine::GameContext& context = Context();
    context.Get<MidiPlayer>().SetShouldPlay(true);
    const Counter& counter = context.Get<Counter>();
    score_ = counter.GetQuantity(Counter::KeyScore);
    // Keeps the count within 0 to kMaxStars, since the reward is computed directly from it.
    star_ = std::clamp(counter.GetQuantity(Counter::KeyStar), 0, kMaxStars);
    GameManager& manager = context.Get<GameManager>();
    layout_.lbRewardAdsBonus->SetText(Plus(manager.Configuration().videoAdsReward));
    totalDiamondReward_ = 0;

    ProfileHelper& profile = context.Get<ProfileHelper>();
    if (score_ <= 0) {
        // A run that scored nothing does not cost its life.
        profile.SetCurrentLife(profile.CurrentLife() + 1);
    }

    const auto& level = manager.SessionData().currentLevel;
    // A missing level yields a null song. The screen then still shows the score and a suggestion
    // but records nothing.
    const SongRef song = level ? level->songData : nullptr;
    if (song) {
        // Numbered as the song lists number it.
        layout_.songInfo->SetIndex(song->ID);
        layout_.songInfo->SetModel(song);
        layout_.songInfo->SetTitle(song->name);
    }
    CountScoreUp();
    layout_.songInfo->SetNumStars(star_);

    manager.StoreLastPlayLevel();
    if (song) {
        RecordResult(*song);
    } else {
        engine::Log::Warning("The result screen opened without a played song: nothing to record");
        ShowTotalReward();
        layout_.lbHighScore->SetText({});
    }
    NextSong();

    ProgressionReports& reports = context.Get<ProgressionReports>();
    reports.LogLevelFinished(song ? song->name : std::string(), score_, star_, 0);
    // Comes after RecordResult, so the new best values and the star diamonds are already in place
    // when the save is announced and the profile pushed.
    MessageBus::Annouce(saveUserDataMessage_.Shared());
    profile.PushUserData(false);
    LogStarAchievements();
    manager.SaveAchievementValue();
    MessageBus::Annouce(gameDataChangedMessage_.Shared());
}

void ResultSceneController::CountScoreUp() {
    engine::TweenManager& tweens = Context().Get<engine::TweenManager>();
    // A count still running would keep writing its own numbers to the same label.
    tweens.Kill(scoreTween_);
    engine::TweenSpec spec;
    spec.duration = kScoreDuration;
    spec.delay = kScoreDelay;
    // The callback uses this and the label, which is why both OnDeactivate and the destructor kill
    // the tween. Values are rounded to the nearest whole number, so 41.6 shows as 42.
    scoreTween_ = tweens.Float(0.0f, static_cast<float>(score_), spec, [this](float value) {
        layout_.lbScore->SetText(std::to_string(static_cast<int>(std::lround(value))));
    });
}

void ResultSceneController::RecordResult(const SongDataModel& song) {
    // The check reads the star total before this run's stars count towards it.
    const bool fake = FakeUnlockSong();
    HighScoreManager& scores = Context().Get<HighScoreManager>();
    // With the fake setting on, || stops before UpdateHighScore: the check starts and this score
    // is not submitted. Otherwise only a new best score starts it.
    if (fake || scores.UpdateHighScore(song.storeID, score_, ScoreType::Score)) {
        unlockCheck_.Start(Context().Routines(),
                           ShowUnlockedSongs::C_ShowUnlockedSongs(Context(), *this, kUnlockDelay));
    }
    // A run without stars is not submitted at all and falls to the branch that shows the reward
    // without paying.
    const bool newBestStar =
        star_ >= 1 && scores.UpdateHighScore(song.storeID, star_, ScoreType::Star);
    if (newBestStar) {
        PayStarReward();
    } else {
        ShowTotalReward();
        layout_.lbHighScore->SetText({});
    }
}

void ResultSceneController::PayStarReward() {
    engine::GameContext& context = Context();
    LogStarAchievements();
    // Multiplying before dividing keeps more of the integer result: 3 stars of a reward of 12 pay
    // 36 / 5 = 7, while 3 * (12 / 5) would pay 6. Five stars pay the full amount. The whole star
    // count is paid, not just the improvement over the old best.
    const int reward = star_ * context.Get<GameManager>().Configuration().wingameDiamondReward / 5;
    totalDiamondReward_ += reward;
    ShowTotalReward();
    layout_.lbHighScore->SetText(context.Get<engine::Localization>().Get("result_new_best"));
    ProfileHelper& profile = context.Get<ProfileHelper>();
    ChangeDiamonds(profile, reward, "star reward");
}

void ResultSceneController::ShowTotalReward() {
    layout_.lbTotalRewardEndGame->SetText(Plus(totalDiamondReward_));
}

void ResultSceneController::LogStarAchievements() {
    ProgressionReports& reports = Context().Get<ProgressionReports>();
    // Matches exact counts: a five-star run reports song5Stars alone, and other counts report
    // nothing.
    if (star_ == 3) {
        reports.LogAchievement("song3Stars", 1);
    } else if (star_ == 5) {
        reports.LogAchievement("song5Stars", 1);
    }
}

void ResultSceneController::NextSong() {
    SongItemView& row = *layout_.nextSong;
    const SongRef song = NextSongChoice::Choose(Context(), SongHelper::AllSongs(Context()));
    // With nothing to suggest the caption disappears along with the row, and the row keeps its
    // earlier model unseen.
    layout_.nextSongGO->SetActive(song != nullptr);
    if (!song) {
        return;
    }
    row.SetIndex(song->ID);
    row.SetModel(song);
    // Once each, however often the screen opens.
    row.OnTryToBuySong().Unsubscribe(nextSongBuy_);
    row.OnSongSelected().Unsubscribe(nextSongSelected_);
    nextSongBuy_ =
        row.OnTryToBuySong().Subscribe([this](SongItemView& item) { OnTryToBuySong(item); });
    nextSongSelected_ = row.OnSongSelected().Subscribe(
        [this](const std::shared_ptr<SongDataModel>& selected) { OnSongItemClicked(selected); });
}

void ResultSceneController::OnSongItemClicked(const std::shared_ptr<SongDataModel>& song) {
    if (!song) {
        return;
    }
    // Leaving for the board: the unlock check must not open its popup over it.
    isNavigatingAway_ = true;
    kNextSongStart.Start(Context(), song);
}

void ResultSceneController::OnTryToBuySong(SongItemView& row) {
    // The model is tested first because the purchase call dereferences it. The row is redrawn only
    // after a successful purchase, so that it shows the song as owned.
    if (row.Model() &&
        SongPurchase::TryToBuySong(Context(), *row.Model(), PurchaseScreen::ResultNextSong)) {
        row.RefreshItemView();
    }
}

void ResultSceneController::Replay() {
    // Set before OpenScene, as in the other exits, so the flag already holds while the scene
    // change is under way.
    isNavigatingAway_ = true;
    Context().Get<ProgressionReports>().LogClickItem(ClickItem::TryReplaySongInResult);
    Context().Get<SceneManager>().OpenScene(Scenes::MainGame, std::string("replay"));
}

void ResultSceneController::Menu() {
    isNavigatingAway_ = true;
    Context().Get<SceneManager>().OpenScene(Scenes::SongList);
}

void ResultSceneController::Home() {
    isNavigatingAway_ = true;
    const bool fromMission = Context().Get<GameManager>().SessionData().songFromDailyMission;
    // A song started from a daily mission leads back to the missions screen, any other to the home
    // screen. OnBack follows the same choice.
    Context().Get<SceneManager>().OpenScene(fromMission ? Scenes::DailyMissionsUI : Scenes::HomeUI);
}

void ResultSceneController::OnBack() {
    Home();
}

void ResultSceneController::ShowVideoReward() {
    // The advertising service may answer on a later frame, after the screen has gone.
    std::weak_ptr<ResultSceneController*> screen = self_;
    engine::GameContext& context = Context();
    // The callback captures a weak pointer instead of this, and the context by reference, so the
    // context must outlive the answer.
    video_->UserChoseToWatchAd([screen, &context](bool earned) {
        if (!earned) {
            engine::Log::Info("Result video reward: the video was not watched to the end");
            return;
        }
        context.Get<ProgressionReports>().LogClickItem(ClickItem::RewardAdEndGame);
        const int reward = context.Get<GameManager>().Configuration().videoAdsReward;
        ProfileHelper& profile = context.Get<ProfileHelper>();
        // Paid before the check for the screen: a player who has left the result screen still
        // receives the diamonds, and only the display update is skipped.
        ChangeDiamonds(profile, reward, "result video reward");
        const auto alive = screen.lock();
        // A failed lock means the controller and its self_ are gone; a null inside means
        // destruction has begun while the pointer is still held.
        if (!alive || *alive == nullptr) {
            return;
        }
        ResultSceneController& self = **alive;
        self.totalDiamondReward_ += reward;
        // Sends the sum, not the increment: 7 for stars and 20 for the video announce 27, which
        // OnTotalDiamonChange writes over the old text.
        MessageBus::Annouce<MessageBusType::DiamonChangeAtResult>(self.totalDiamondReward_);
    });
}

void ResultSceneController::OnTotalDiamonChange(int totalDiamondReward) {
    layout_.lbTotalRewardEndGame->SetText(std::to_string(totalDiamondReward));
}

void ResultSceneController::OnAndroidTextSharingClick() {
    share_.Start(Context().Routines(), ShareAndroidText());
}

engine::Routine ResultSceneController::ShareAndroidText() {
    co_await engine::WaitEndOfFrame{};
    engine::GameContext& context = Context();
    // The filled texts replace the templates in the members. Sharing again finds no "{0}" and
    // leaves them as they are.
    subject_ = FormatFirst(subject_, settings_.gameName);
    body_ = FormatFirst(body_, settings_.packageAppToRating);
    // A desktop has no share sheet: the text goes to the clipboard for the player to paste.
    const engine::PlatformServices& platform = context.Platform();
    if (!platform.clipboard.SetText(subject_ + "\n" + body_)) {
        engine::Log::Warning("Cannot copy the share text to the clipboard");
        platform.device.ShowToast(context.Get<engine::Localization>().Get("result_share_failed"));
        co_return;
    }
    platform.device.ShowToast(context.Get<engine::Localization>().Get("result_share_copied"));
}

}  // namespace vandor::keyfall
