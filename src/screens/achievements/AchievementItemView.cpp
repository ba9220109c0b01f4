/*
 * Lays out one row once, then switches its parts on and off to match the record it is given.
 * SetModel stores the record and calls Refresh, which picks between the locked, claimable and
 * claimed looks, fills in the texts and ends with the reward. Rows are reused for different
 * achievements, so Refresh has to set each state-dependent part both ways. A claim is only
 * announced through the event; paying it and refreshing the row is left to the subscriber.
 */
#include "screens/achievements/AchievementItemView.h"

#include <algorithm>
#include <utility>

#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "progression/AchievementHelper.h"

namespace vandor::keyfall {

namespace {

const engine::Color kRowColor = engine::Color::Rgb(0x292b38);
const engine::Color kDescriptionColor = engine::Color::Rgb(0xb8bccb);
const engine::Color kProgressDone = engine::Color::Rgb(0x3a6fd8);
const engine::Color kProgressLeft = engine::Color::Rgb(0x181a24);
const engine::Color kClaimColor = engine::Color::Rgb(0x2bb673);
const engine::Color kStampColor = engine::Color::Rgb(0xf2b632);
const engine::Color kOverlayColor = engine::Color::Rgb(0x0d0e14, 0.35f);
constexpr float kLeft = 36.0f;
constexpr float kRightX = 650.0f;
constexpr float kRightWidth = 270.0f;
constexpr float kButtonHeight = 80.0f;
constexpr float kBarHeight = 16.0f;

engine::TextVisual Text(float size, engine::TextAlign align, bool bold) {
    engine::TextVisual text;
    text.fontSize = size;
    text.align = align;
    text.bold = bold;
    return text;
}

void Place(engine::Widget& widget, engine::Node& parent, float x, float y, engine::Vec2 size) {
    widget.SetParent(&parent);
    widget.SetLocalPosition({x, y, 0.0f});
    widget.SetSize(size);
}

void Paint(engine::Image& image, engine::Color color, float cornerRadius) {
    image.Sprite()->color = color;
    image.Sprite()->cornerRadius = cornerRadius;
}

}  // namespace

AchievementItemView::AchievementItemView(engine::GameContext& context, std::string name)
    : context_(context),
      root_(std::move(name)),
      btnClaim_(context.Get<engine::UiSystem>(), "btnClaim", engine::SpriteVisual{}) {
    Layout();
    // Passes the row itself, so a handler shared by several rows can tell which record is meant.
    btnClaim_.AddOnClick([this] { onClaimAchievement_.Raise(*this); });
}

// Runs once from the constructor, before there is a record, so it sets places and colours but no
// texts.
void AchievementItemView::Layout() {
    root_.SetSize({kWidth, kHeight});
    Paint(root_, kRowColor, 24.0f);

    *lbTitle_.Text() = Text(42.0f, engine::TextAlign::Left, true);
    Place(lbTitle_, root_, kLeft, 128.0f, {kProgressWidth, 52.0f});
    // Room for two lines between the title and the bar: a long text wraps about the middle.
    *lbDescription_.Text() = Text(28.0f, engine::TextAlign::Left, false);
    lbDescription_.Text()->color = kDescriptionColor;
    Place(lbDescription_, root_, kLeft, 60.0f, {kProgressWidth, 50.0f});

    Place(imgProgress_, root_, kLeft, 22.0f, {kProgressWidth, kBarHeight});
    Paint(imgProgress_, kProgressDone, kBarHeight / 2.0f);
    // The cover is a child of the bar, so hiding the bar hides it too and its position counts from
    // the bar's left end.
    Place(progressCover_, imgProgress_, 0.0f, 0.0f, {kProgressWidth, kBarHeight});
    Paint(progressCover_, kProgressLeft, kBarHeight / 2.0f);

    Place(rewardDetailsContainer_, root_, kRightX + 40.0f, 116.0f,
          {RewardDetailView::kWidth, RewardDetailView::kIconSize});
    rewardDetail_.Root().SetParent(&rewardDetailsContainer_);

    Place(btnClaim_, root_, kRightX, 24.0f, {kRightWidth, kButtonHeight});
    Paint(btnClaim_, kClaimColor, kButtonHeight / 2.0f);
    *lbClaim_.Text() = Text(40.0f, engine::TextAlign::Center, true);
    Place(lbClaim_, btnClaim_, 0.0f, 0.0f, {kRightWidth, kButtonHeight});

    // Shares the claim button's rectangle; Refresh never shows both at once.
    Place(imgCompletedStamp_, root_, kRightX, 24.0f, {kRightWidth, kButtonHeight});
    Paint(imgCompletedStamp_, {kStampColor.r, kStampColor.g, kStampColor.b, 0.18f},
          kButtonHeight / 2.0f);
    *lbCompleted_.Text() = Text(38.0f, engine::TextAlign::Center, true);
    lbCompleted_.Text()->color = kStampColor;
    Place(lbCompleted_, imgCompletedStamp_, 0.0f, 0.0f, {kRightWidth, kButtonHeight});

    // Last, so it dims everything above the row.
    Place(imgOverlay_, root_, 0.0f, 0.0f, {kWidth, kHeight});
    Paint(imgOverlay_, kOverlayColor, 24.0f);

    // Refresh returns early without a record, so these must start hidden here.
    btnClaim_.SetActive(false);
    imgCompletedStamp_.SetActive(false);
    imgOverlay_.SetActive(false);
}

void AchievementItemView::SetModel(achievement::AchievementModelRef model) {
    model_ = std::move(model);
    Refresh();
}

void AchievementItemView::Refresh() {
    if (!model_) {
        return;
    }
    const engine::Localization& texts = context_.Get<engine::Localization>();
    // Looked up on each refresh, so a language change reaches rows already built.
    lbClaim_.SetText(texts.Get("achievement_claim"));
    lbCompleted_.SetText(texts.Get("achievement_claimed"));
    imgProgress_.SetActive(true);
    btnClaim_.SetActive(false);
    imgCompletedStamp_.SetActive(false);
    lbTitle_.SetText(texts.Get(model_->title));
    lbDescription_.SetText(texts.Get(model_->description));
    // Unlocked rows drop the bar and the dimming, and isClaimed then decides between button and
    // stamp, so exactly one of them shows.
    if (model_->isUnlocked) {
        imgProgress_.SetActive(false);
        imgOverlay_.SetActive(false);
        btnClaim_.SetActive(!model_->isClaimed);
        imgCompletedStamp_.SetActive(model_->isClaimed);
    } else {
        imgOverlay_.SetActive(true);
        // For every locked row, rewards or not: a recycled row must not keep the bar of the
        // achievement it showed before.
        const float progress = context_.Get<AchievementHelper>().GetAchievementProgress(model_->ID);
        // The cover measures what remains: a progress of 0.75 leaves a fill of 0.25.
        SetProgressFill(1.0f - progress);
    }
    ShowReward();
}

void AchievementItemView::SetProgressFill(float fill) {
    // A "<" condition can run past its target; the bar stays within its ends.
    progressFill_ = std::clamp(fill, 0.0f, 1.0f);
    // At fill 0.25 the cover is 580 * 0.25 = 145 wide and starts at 580 - 145 = 435, leaving the
    // left three quarters of the bar visible.
    const float width = kProgressWidth * progressFill_;
    progressCover_.SetLocalPosition({kProgressWidth - width, 0.0f, 0.0f});
    progressCover_.SetSize({width, kBarHeight});
    // At fill 0 nothing is left to cover, so the cover is hidden rather than kept at zero width.
    progressCover_.SetActive(width > 0.0f);
}

// Matches by substring, so a longer type name that contains the word also counts. Diamond is
// tested first and wins if both words occur.
std::string AchievementItemView::RewardIcon(const std::string& type) {
    if (type.find("diamond") != std::string::npos) {
        return "InGame/diamond";
    }
    if (type.find("life") != std::string::npos) {
        return "Menu/life";
    }
    return {};
}

// Needs a record: Refresh calls it only after its own null check.
void AchievementItemView::ShowReward() {
    rewardDetailsContainer_.SetActive(!model_->listReward.empty());
    if (model_->listReward.empty()) {
        return;
    }
    // Only the first reward is shown, even when the record lists several.
    const achievement::AchievementRewardModel& first = model_->listReward.front();
    const std::string icon = RewardIcon(first.type);
    rewardDetail_.SetReward(icon, first.value);
}

}  // namespace vandor::keyfall
