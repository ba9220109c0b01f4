/*
 * Shows one mission as a tappable card and starts its song. UpdateData and Clear switch the card
 * between a mission and none, and the cached store id carries that state: an empty id means a tap
 * does nothing. A tap finds the song by that id, puts it in the session and opens the game scene.
 * It then ignores taps until AllowStart is called, which the daily missions screen does on every
 * activation.
 */
#include "screens/missions/SongMissionItemView.h"

#include <memory>

#include "core/navigation/SceneManager.h"
#include "data/game/GameManager.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "progression/DailyMissions.h"
#include "progression/ProgressionReports.h"
#include "progression/SongHelper.h"
#include "records/LevelDataModel.h"

namespace vandor::keyfall {

namespace {

constexpr engine::Color kCardColor{0.16f, 0.17f, 0.22f, 1.0f};
constexpr engine::Color kStarOff{0.35f, 0.35f, 0.4f, 1.0f};
constexpr engine::Color kStarOn{1.0f, 0.8f, 0.2f, 1.0f};
constexpr engine::Color kPlayColor{0.17f, 0.71f, 0.45f, 1.0f};
constexpr engine::Color kGoalColor{0.75f, 0.78f, 0.86f, 1.0f};
constexpr float kStarSize = 48.0f;
constexpr float kTextWidth = 640.0f;

void Place(engine::Widget& widget, engine::Node& parent, float x, float y, engine::Vec2 size) {
    widget.SetParent(&parent);
    widget.SetLocalPosition({x, y, 0.0f});
    widget.SetSize(size);
}

void Style(engine::Label& label, float size, bool bold) {
    label.Text()->fontSize = size;
    label.Text()->align = engine::TextAlign::Left;
    label.Text()->bold = bold;
}

}  // namespace

SongMissionItemView::SongMissionItemView(engine::GameContext& context)
    : context_(context),
      root_(context.Get<engine::UiSystem>(), "songMissionItem", engine::SpriteVisual{}) {
    Layout();
    // The handler captures this, so the card has to stay at one address; copying is deleted for
    // that reason too.
    root_.AddOnClick([this] { OnSongItemClicked(); });
}

void SongMissionItemView::Layout() {
    const engine::Localization& texts = context_.Get<engine::Localization>();
    root_.SetSize({kWidth, kHeight});
    root_.Sprite()->color = kCardColor;
    root_.Sprite()->cornerRadius = 32.0f;

    Place(lbGoal_, root_, 40.0f, 222.0f, {kTextWidth, 50.0f});
    Style(lbGoal_, 34.0f, false);
    lbGoal_.Text()->color = kGoalColor;
    // The goal's number and the count of star images come from the same constant, so they cannot
    // drift apart.
    lbGoal_.SetText(texts.Format("mission_goal", {std::to_string(kStarCount)}));
    // The left column stacks upwards from the card's bottom: stars from 30 to 78, author from 100,
    // title from 150 and goal from 222 to 272, within a height of 300.
    Place(lbSongTitle_, root_, 40.0f, 150.0f, {kTextWidth, 70.0f});
    Style(lbSongTitle_, 56.0f, true);
    Place(lbAuthor_, root_, 40.0f, 100.0f, {kTextWidth, 50.0f});
    Style(lbAuthor_, 36.0f, false);

    Place(starGroup_, root_, 40.0f, 30.0f, {kTextWidth, kStarSize});
    for (std::size_t i = 0; i < starImages_.size(); ++i) {
        engine::Toggle& star = starImages_[i];
        star.SetName("star" + std::to_string(i + 1));
        // Stars stand 48 + 14 = 62 apart, at 0, 62 and 124.
        Place(star, starGroup_, static_cast<float>(i) * (kStarSize + 14.0f), 0.0f,
              {kStarSize, kStarSize});
        // The same picture is drawn twice, grey on the toggle and gold on its checkmark, so
        // turning the toggle on lights the star.
        star.Sprite()->image = "Menu/star";
        star.Sprite()->color = kStarOff;
        star.Checkmark().SetSize({kStarSize, kStarSize});
        star.Checkmark().Sprite()->image = "Menu/star";
        star.Checkmark().Sprite()->color = kStarOn;
        // The stars only display a result, so the player must not be able to switch them.
        star.SetInteractable(false);
    }

    constexpr float badgeWidth = 220.0f;
    constexpr float badgeHeight = 110.0f;
    // The badge starts at 960 - 220 - 40 = 700, while the texts end at 40 + 640 = 680, which
    // leaves 20 between them.
    Place(playBadge_, root_, kWidth - badgeWidth - 40.0f, (kHeight - badgeHeight) / 2.0f,
          {badgeWidth, badgeHeight});
    playBadge_.Sprite()->color = kPlayColor;
    playBadge_.Sprite()->cornerRadius = 36.0f;
    Place(lbPlay_, playBadge_, 0.0f, 0.0f, {badgeWidth, badgeHeight});
    lbPlay_.Text()->fontSize = 46.0f;
    lbPlay_.Text()->bold = true;
    lbPlay_.SetText(texts.Get("mission_play"));
}

void SongMissionItemView::UpdateData(const SongMissionModel& model) {
    cachedSongStoreId_ = model.storeID;
    lbAuthor_.SetText(model.author);
    lbSongTitle_.SetText(model.title);
    // Clear hides the badge and the stars, so they have to be shown again here.
    playBadge_.SetActive(true);
    starGroup_.SetActive(true);
    SetNumStars(model.archivedStars);
}

void SongMissionItemView::Clear() {
    // An empty id is what makes OnSongItemClicked return early; the hidden badge alone would not
    // stop taps on the card.
    cachedSongStoreId_.clear();
    lbSongTitle_.SetText(context_.Get<engine::Localization>().Get("mission_none"));
    lbAuthor_.SetText({});
    playBadge_.SetActive(false);
    starGroup_.SetActive(false);
}

void SongMissionItemView::SetNumStars(int stars) {
    for (std::size_t i = 0; i < starImages_.size(); ++i) {
        starImages_[i].SetActive(true);
        // Star i lights from i + 1 stars on: with 2 the first two are lit, with 0 none, and more
        // than 3 lights all three.
        starImages_[i].SetIsOn(stars >= static_cast<int>(i) + 1);
    }
}

void SongMissionItemView::OnSongItemClicked() {
    if (cachedSongStoreId_.empty() || !shouldProcessClick_) {
        return;
    }
    SongRef song = DailyMissions::FindSong(SongHelper::AllSongs(context_), cachedSongStoreId_);
    if (!song) {
        engine::Log::Warning("The mission song {} is not in the catalogue; nothing to play",
                             cachedSongStoreId_);
        // The start has not been used up yet, so another tap on this card can try again.
        return;
    }
    // Set before the scene is asked to open, so a second quick tap returns at the top and cannot
    // start another level.
    shouldProcessClick_ = false;
    auto level = std::make_shared<LevelDataModel>();
    level->songData = std::move(song);
    // The session is filled in before OpenScene, so the level and where it came from are in place
    // when the scene change begins.
    SessionDataModel& session = context_.Get<GameManager>().SessionData();
    session.currentLevel = std::move(level);
    // Both origin flags are written, so neither keeps a value from an earlier start.
    session.songFromClickRewardVideoAd = false;
    session.songFromDailyMission = true;
    context_.Get<ProgressionReports>().LogClickItem(ClickItem::PlaySongInDailyChallenge);
    context_.Get<SceneManager>().OpenScene(Scenes::MainGame);
}

}  // namespace vandor::keyfall
