#include "screens/result/ResultSceneController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/MidiPlayer.h"
#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "data/player/HighScoreManager.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/run/Counter.h"
#include "progression/ProgressionReports.h"
#include "progression/ShowUnlockedSongs.h"
#include "services/AdHelper.h"

namespace vandor::keyfall {

namespace {

constexpr engine::Color kButtonColor{0.25f, 0.55f, 0.95f, 1.0f};

void MakeButton(engine::Button& button, engine::Label& label, engine::Node& parent, float x,
                float y, const std::string& text) {
    button.SetParent(&parent);
    button.SetSize({400.0f, 140.0f});
    button.SetLocalPosition({x, y, 0.0f});
    button.Sprite()->color = kButtonColor;
    button.Sprite()->cornerRadius = 32.0f;
    label.SetParent(&button);
    label.SetSize({400.0f, 140.0f});
    label.Text()->bold = true;
    label.SetText(text);
}

}  // namespace

ResultSceneController::ResultSceneController(engine::GameContext& context)
    : SceneController(context),
      songInfo_(context, "songInfo"),
      btnReplay_(context.Get<engine::UiSystem>(), "btnReplay", engine::SpriteVisual{}),
      btnHome_(context.Get<engine::UiSystem>(), "btnHome", engine::SpriteVisual{}) {}

ResultSceneController::~ResultSceneController() {
    if (auto* tweens = Context().Find<engine::TweenManager>()) {
        tweens->Kill(scoreTween_);
    }
}

void ResultSceneController::OnCreate() {
    Layout();
    btnReplay_.AddOnClick([this] { Replay(); });
    btnHome_.AddOnClick([this] { Home(); });
}

void ResultSceneController::Layout() {
    constexpr float width = engine::Stage::kCanvasWidth;
    const engine::Localization& texts = Context().Get<engine::Localization>();
    lbTitle_.SetParent(&Root());
    lbTitle_.SetSize({width, 100.0f});
    lbTitle_.SetLocalPosition({0.0f, 1640.0f, 0.0f});
    lbTitle_.Text()->fontSize = 72.0f;
    lbTitle_.Text()->bold = true;
    lbTitle_.SetText(texts.Get("result_title"));

    engine::Button& card = songInfo_.Root();
    card.SetParent(&Root());
    card.SetLocalPosition({(width - SongItemView::kWidth) / 2.0f, 1300.0f, 0.0f});
    songInfo_.SetShowsState(false);

    lbScore_.SetParent(&Root());
    lbScore_.SetSize({width, 160.0f});
    lbScore_.SetLocalPosition({0.0f, 950.0f, 0.0f});
    lbScore_.Text()->fontSize = 140.0f;
    lbScore_.Text()->bold = true;

    MakeButton(btnReplay_, lbReplay_, Root(), 80.0f, 400.0f, texts.Get("result_replay"));
    MakeButton(btnHome_, lbHome_, Root(), 600.0f, 400.0f, texts.Get("result_home"));
}

void ResultSceneController::OnActivate() {
    SceneController::OnActivate();
    isNavigatingAway_ = false;
    hasNewSongsUnlocked_ = false;
    lbScore_.SetText("0");
    Context().Get<AdHelper>().ShowBanner();
    DisplaySongResult();
}

void ResultSceneController::OnDeactivate() {
    Context().Get<AdHelper>().HideBanner();
    Context().Get<engine::TweenManager>().Kill(scoreTween_);
    scoreTween_ = engine::kNoTween;
}

void ResultSceneController::DisplaySongResult() {
    Context().Get<MidiPlayer>().SetShouldPlay(true);
    const Counter& counter = Context().Get<Counter>();
    score_ = counter.GetQuantity(Counter::KeyScore);
    star_ = std::clamp(counter.GetQuantity(Counter::KeyStar), 0, kMaxStars);

    const auto& level = Context().Get<GameManager>().SessionData().currentLevel;
    if (level && level->songData) {
        songInfo_.SetModel(level->songData);
    }
    // The card shows the song; it starts nothing.
    songInfo_.Root().SetInteractable(false);
    songInfo_.SetNumStars(star_);

    engine::TweenManager& tweens = Context().Get<engine::TweenManager>();
    tweens.Kill(scoreTween_);
    const float target = static_cast<float>(score_);
    engine::TweenSpec spec;
    spec.duration = kScoreDuration;
    spec.delay = kScoreDelay;
    scoreTween_ = tweens.Float(0.0f, target, spec, [this](float value) {
        lbScore_.SetText(std::to_string(static_cast<int>(std::lround(value))));
    });
    if (level && level->songData) {
        if (AnalyticsEvents* analytics = Context().Get<ProgressionReports>().Analytics()) {
            analytics->LogLevelFinished(level->songData->name, score_, star_, 0);
        }
        RecordResult(level->songData->storeID);
    }
}

void ResultSceneController::RecordResult(const std::string& storeID) {
    // The check reads the star total before this run's stars count towards it.
    HighScoreManager& scores = Context().Get<HighScoreManager>();
    if (scores.UpdateHighScore(storeID, score_, ScoreType::Score)) {
        unlockCheck_.Start(Context().Routines(),
                           ShowUnlockedSongs::C_ShowUnlockedSongs(Context(), *this, kUnlockDelay));
    }
    if (star_ >= 1) {
        scores.UpdateHighScore(storeID, star_, ScoreType::Star);
    }
}

void ResultSceneController::Replay() {
    isNavigatingAway_ = true;
    Context().Get<ProgressionReports>().LogClickItem(ClickItem::TryReplaySongInResult);
    Context().Get<SceneManager>().OpenScene(Scenes::MainGame, std::string("replay"));
}

void ResultSceneController::Home() {
    isNavigatingAway_ = true;
    const bool fromMission = Context().Get<GameManager>().SessionData().songFromDailyMission;
    Context().Get<SceneManager>().OpenScene(fromMission ? Scenes::DailyMissionsUI : Scenes::HomeUI);
}

void ResultSceneController::OnBack() {
    Home();
}

}  // namespace vandor::keyfall
