/*
 * Lays out one step of the daily reward list, shows its state and pays it out when claimed. The
 * constructor builds the widgets once. The owner then fills diamondReward and liveReward and calls
 * InitUI, in that order, because InitUI turns the two amounts into labels and Claim later pays
 * from the same fields. Only a claimable step gets a tap handler, and that handler leads to Claim,
 * which pays, stores the day text and closes the popup.
 */
#include "screens/dailyreward/DailyRewardItemView.h"

#include <utility>

#include "core/navigation/SceneManager.h"
#include "data/game/DiamondLedger.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "platform/Preferences.h"
#include "progression/ProgressionReports.h"
#include "records/GameConsts.h"

namespace vandor::keyfall {

namespace {

constexpr engine::Color kRowColor{0.16f, 0.17f, 0.22f, 1.0f};
constexpr engine::Color kClaimColor{0.17f, 0.71f, 0.45f, 1.0f};
constexpr engine::Color kStampColor{0.23f, 0.44f, 0.85f, 1.0f};
constexpr engine::Color kLivesColor{1.0f, 0.55f, 0.62f, 1.0f};
constexpr float kButtonWidth = 230.0f;
constexpr float kButtonHeight = 96.0f;
constexpr float kIconSize = 64.0f;

void Place(engine::Widget& widget, engine::Node& parent, float x, float y, engine::Vec2 size) {
    widget.SetParent(&parent);
    widget.SetLocalPosition({x, y, 0.0f});
    widget.SetSize(size);
}

void Style(engine::Label& label, float size, engine::TextAlign align, bool bold) {
    label.Text()->fontSize = size;
    label.Text()->align = align;
    label.Text()->bold = bold;
}

}  // namespace

// The button is given an empty visual because its face is the child claimSprite_, which can be
// recoloured without touching the button itself.
DailyRewardItemView::DailyRewardItemView(engine::GameContext& context, std::string name, int day)
    : context_(context),
      root_(std::move(name)),
      btnClaim_(context.Get<engine::UiSystem>(), "btnClaim", engine::SpriteVisual{}) {
    Layout(day);
}

// Runs once, from the constructor. It sets what stays the same for the row's life; amounts, stamp
// and button state wait for InitUI.
void DailyRewardItemView::Layout(int day) {
    const engine::Localization& texts = context_.Get<engine::Localization>();
    root_.SetSize({kWidth, kHeight});
    root_.Sprite()->color = kRowColor;
    root_.Sprite()->cornerRadius = 24.0f;

    Place(lblDate_, root_, 30.0f, 0.0f, {220.0f, kHeight});
    Style(lblDate_, 44.0f, engine::TextAlign::Left, true);
    lblDate_.SetText(texts.Format("daily_reward_day", {std::to_string(day)}));

    // The gem and its amount hang under one parent, so InitUI hides both with a single call. The
    // amount starts at 225 + 64 + 12 = 301 in the row.
    Place(diamondObj_, root_, 225.0f, 0.0f, {220.0f, kHeight});
    Place(imgDiamond_, diamondObj_, 0.0f, (kHeight - kIconSize) / 2.0f, {kIconSize, kIconSize});
    imgDiamond_.Sprite()->image = "InGame/diamond";
    Place(lblDiamond_, diamondObj_, kIconSize + 12.0f, 0.0f, {150.0f, kHeight});
    Style(lblDiamond_, 48.0f, engine::TextAlign::Left, true);

    // Clear of a two-digit amount on its left and of the button on its right.
    Place(lblLives_, root_, 470.0f, 0.0f, {150.0f, kHeight});
    Style(lblLives_, 32.0f, engine::TextAlign::Left, false);
    lblLives_.Text()->color = kLivesColor;
    lblLives_.SetActive(false);

    // The button starts at 880 - 230 - 24 = 626, just right of the lives label, which ends at 470
    // + 150 = 620. Vertically (150 - 96) / 2 = 27 centres it.
    const float buttonX = kWidth - kButtonWidth - 24.0f;
    const float buttonY = (kHeight - kButtonHeight) / 2.0f;
    Place(btnClaim_, root_, buttonX, buttonY, {kButtonWidth, kButtonHeight});
    // The button's own sprite stays hidden; claimSprite_ covers the same area and carries the live
    // or dimmed colour.
    btnClaim_.Sprite()->visible = false;
    Place(claimSprite_, btnClaim_, 0.0f, 0.0f, {kButtonWidth, kButtonHeight});
    claimSprite_.Sprite()->color = kClaimColor;
    claimSprite_.Sprite()->cornerRadius = 30.0f;
    Place(lblClaim_, btnClaim_, 0.0f, 0.0f, {kButtonWidth, kButtonHeight});
    Style(lblClaim_, 40.0f, engine::TextAlign::Center, true);
    lblClaim_.SetText(texts.Get("daily_reward_claim"));

    // Over the button, so a claimed day reads as done.
    Place(completedClaim_, root_, buttonX, buttonY, {kButtonWidth, kButtonHeight});
    completedClaim_.Sprite()->color = kStampColor;
    completedClaim_.Sprite()->cornerRadius = 30.0f;
    Place(lblCompleted_, completedClaim_, 0.0f, 0.0f, {kButtonWidth, kButtonHeight});
    Style(lblCompleted_, 38.0f, engine::TextAlign::Center, true);
    lblCompleted_.SetText(texts.Get("daily_reward_claimed"));
    completedClaim_.SetActive(false);
}

// Needs diamondReward and liveReward set beforehand. The whole day text is kept, not just its
// index, since Claim stores it unchanged.
void DailyRewardItemView::InitUI(DailyRewardType type, const std::string& dayAndIndex,
                                 int /*dayIndex*/) {
    dayAndIndex_ = dayAndIndex;
    if (diamondReward != 0) {
        diamondObj_.SetActive(true);
        lblDiamond_.SetText("x" + std::to_string(diamondReward));
    } else {
        diamondObj_.SetActive(false);
    }
    // The label is hidden at zero lives, though its text is still written, so a row shown again
    // never carries an old amount.
    lblLives_.SetActive(liveReward > 0);
    lblLives_.SetText(context_.Get<engine::Localization>().Format("daily_reward_lives",
                                                                  {std::to_string(liveReward)}));
    engine::Log::Info("dailyType:{}", static_cast<int>(type));
    // dailyType_ holds the enum's number as text: "0" claimed, "1" claimable, "2" unclaimable.
    // Each case also sets the stamp, so calling InitUI again with another type leaves nothing over
    // from the last one.
    switch (type) {
        case DailyRewardType::Claimable:
            dailyType_ = "1";
            completedClaim_.SetActive(false);
            // A row reused from an earlier opening may have been disabled.
            btnClaim_.ClearOnClick();
            // The clear just before keeps a repeated InitUI from stacking a second handler, which
            // would run Claim twice on one tap.
            btnClaim_.AddOnClick([this] { Claim(); });
            claimSprite_.Sprite()->color = kClaimColor;
            break;
        case DailyRewardType::Claimed:
            completedClaim_.SetActive(true);
            dailyType_ = "0";
            DisableClaim();
            break;
        case DailyRewardType::Unclaimable:
            dailyType_ = "2";
            completedClaim_.SetActive(false);
            DisableClaim();
            break;
    }
}

// Removing the handler is what stops the claim; the tint only shows it. InitUI's claimable case
// undoes both.
void DailyRewardItemView::DisableClaim() {
    btnClaim_.ClearOnClick();
    claimSprite_.Sprite()->color = kDisabledTint;
}

// Reached through the handler InitUI attaches. It does not check the row's type itself, so the
// presence of that handler decides whether a step can be paid.
void DailyRewardItemView::Claim() {
    // Two taps before the popup has gone must not pay twice.
    DisableClaim();
    ProfileHelper& profile = context_.Get<ProfileHelper>();
    // Lives first: the diamonds' change saves the player, lives and all.
    if (liveReward != 0) {
        profile.SetCurrentLife(profile.CurrentLife() + liveReward);
    }
    // One save covers both rewards. With 5 diamonds and 2 lives, the diamond change saves the
    // lives as well; with 0 diamonds and 2 lives nothing else would save them, so PushUserData is
    // called.
    if (diamondReward != 0) {
        ChangeDiamonds(profile, diamondReward, "daily reward");
    } else if (liveReward != 0) {
        profile.PushUserData();
    }
    platform::Preferences& preferences = context_.Platform().preferences;
    // The home screen reads this key to decide whether a reward is due, so it is written only
    // after the payment and only on a claim.
    preferences.SetString(GameConsts::KEY_DAILY_REWARD, dayAndIndex_);
    preferences.Save();
    engine::Log::Info("dayAndIndex:{}", dayAndIndex_);
    context_.Get<ProgressionReports>().LogClaimDailyReward(dayAndIndex_);
    // Comes last because the row belongs to the popup being closed.
    context_.Get<SceneManager>().CloseScene();
}

}  // namespace vandor::keyfall
