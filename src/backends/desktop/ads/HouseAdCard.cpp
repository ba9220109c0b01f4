/*
 * Runs a full-canvas ad against a clock. Show() stores the callbacks and the start time, Update()
 * has to be called repeatedly to refresh the countdown and end the ad once kSeconds have passed,
 * and Close() ends it early. Each of these endings goes through Finish(), which hides the card and
 * then runs the callbacks. Only a rewarded video that runs its full time earns its reward.
 */
#include "backends/desktop/ads/HouseAdCard.h"

#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Stage.h"

namespace vandor::backends::desktop {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kHeight = engine::Stage::kCanvasHeight;
constexpr float kMargin = 60.0f;
constexpr float kTextWidth = kWidth - 2.0f * kMargin;
// The packaged pictures are portrait boards: a 9:16 frame keeps them undistorted.
constexpr float kPictureWidth = 540.0f;
constexpr float kPictureHeight = 960.0f;
constexpr float kPictureY = 660.0f;
constexpr float kCloseSize = 120.0f;

// Looks at the prefix only and is case-sensitive; an empty string fails, so a card without a link
// opens nothing.
bool IsWebPage(const std::string& link) {
    return link.starts_with("https://") || link.starts_with("http://");
}

}  // namespace

HouseAdCard::HouseAdCard(const platform::Clock& clock, platform::Device& device)
    : clock_(clock), device_(device) {
    Layout();
    root_.SetActive(false);
}

void HouseAdCard::Layout() {
    root_.SetSize({kWidth, kHeight});
    backdrop_.SetParent(&root_);
    backdrop_.SetSize({kWidth, kHeight});
    backdrop_.Sprite()->color = engine::Color::Rgb(0x101018);
    badge_.SetParent(&root_);
    badge_.SetSize({200.0f, 70.0f});
    badge_.SetLocalPosition({kMargin, kHeight - kMargin - 70.0f, 0.0f});
    badge_.Sprite()->color = engine::Color::Rgb(0xF2B134);
    badge_.Sprite()->cornerRadius = 16.0f;
    badgeText_.SetParent(&badge_);
    badgeText_.SetSize({200.0f, 70.0f});
    badgeText_.SetText("AD");
    badgeText_.Text()->fontSize = 40.0f;
    badgeText_.Text()->bold = true;
    badgeText_.Text()->color = engine::Color::Rgb(0x101018);
    picture_.SetParent(&root_);
    picture_.SetSize({kPictureWidth, kPictureHeight});
    picture_.SetLocalPosition({(kWidth - kPictureWidth) / 2.0f, kPictureY, 0.0f});
    picture_.Sprite()->cornerRadius = 30.0f;
    message_.SetParent(&root_);
    message_.SetSize({kTextWidth, 240.0f});
    // The message spans y 360 to 600, which leaves 60 units to the picture's edge at 660.
    message_.SetLocalPosition({kMargin, kPictureY - 300.0f, 0.0f});
    message_.Text()->fontSize = 58.0f;
    message_.Text()->bold = true;
    countdown_.SetParent(&root_);
    countdown_.SetSize({kTextWidth, 100.0f});
    countdown_.SetLocalPosition({kMargin, 150.0f, 0.0f});
    countdown_.Text()->fontSize = 46.0f;
    countdown_.Text()->color = engine::Color::Rgb(0xB8B8CC);
    close_.SetParent(&root_);
    close_.SetSize({kCloseSize, kCloseSize});
    close_.SetLocalPosition({kWidth - kMargin - kCloseSize, kHeight - kMargin - kCloseSize, 0.0f});
    close_.Sprite()->color = engine::Color::Rgb(0x3A3A4E);
    // Half the side as the radius turns the square button into a circle.
    close_.Sprite()->cornerRadius = kCloseSize / 2.0f;
    closeText_.SetParent(&close_);
    closeText_.SetSize({kCloseSize, kCloseSize});
    closeText_.SetText("X");
    closeText_.Text()->fontSize = 60.0f;
    closeText_.Text()->bold = true;
}

void HouseAdCard::Show(platform::AdFormat format, std::function<void()> onEarned,
                       std::function<void()> onClosed) {
    if (showing_) {
        // One full-window ad at a time: the new one replaces the old, unearned.
        Finish(false);
    }
    format_ = format;
    onEarned_ = std::move(onEarned);
    onClosed_ = std::move(onClosed);
    const std::optional<HousePromotion> promotion =
        source_ ? source_() : std::optional<HousePromotion>{};
    message_.SetText(promotion ? promotion->message : std::string("Keyfall"));
    link_ = promotion ? promotion->link : std::string{};
    const std::string image = promotion ? promotion->image : std::string{};
    // A picture only by its packaged name; without one the frame stays a plain panel.
    picture_.Sprite()->image = IsWebPage(image) ? std::string{} : image;
    // Set on each Show, so the panel colour of an ad without a picture does not carry over to the
    // next one's picture.
    picture_.Sprite()->color =
        picture_.Sprite()->image.empty() ? engine::Color::Rgb(0x2A2A3C) : engine::Color{};
    // Taken before Update() below, which measures the time left from it.
    shownAt_ = clock_.RealtimeSinceStartup();
    showing_ = true;
    root_.SetActive(true);
    // Fills in the countdown at once, so the previous ad's last text is not seen.
    Update();
}

std::string HouseAdCard::CountdownText(int seconds) const {
    if (format_ == platform::AdFormat::RewardedVideo) {
        return "Reward in " + std::to_string(seconds) + " s";
    }
    return "Closes in " + std::to_string(seconds) + " s";
}

void HouseAdCard::Update() {
    if (!showing_) {
        return;
    }
    const float left = kSeconds - (clock_.RealtimeSinceStartup() - shownAt_);
    if (left <= 0.0f) {
        // Running out of time earns the reward for a rewarded video only; other formats just
        // close.
        Finish(format_ == platform::AdFormat::RewardedVideo);
        return;
    }
    // Rounded up, so 4.2 s left reads 5 and 0.1 s reads 1; the text never reaches 0 while the card
    // shows.
    countdown_.SetText(CountdownText(static_cast<int>(std::ceil(left))));
}

void HouseAdCard::Tap(engine::Vec2 canvasPoint) {
    if (!showing_) {
        return;
    }
    if (close_.ContainsWorldPoint(canvasPoint)) {
        Close();
        return;
    }
    // Opening the page leaves the card up and its countdown running. A tap elsewhere on the card
    // does nothing.
    if ((picture_.ContainsWorldPoint(canvasPoint) || message_.ContainsWorldPoint(canvasPoint)) &&
        IsWebPage(link_)) {
        device_.OpenUrl(link_);
    }
}

void HouseAdCard::Close() {
    // A repeated close does nothing, and closing early never earns, not even for a rewarded video.
    if (showing_) {
        Finish(false);
    }
}

engine::Vec2 HouseAdCard::CloseButtonCentre() const {
    const engine::Vec3 p = close_.WorldPosition();
    // The world position is the button's corner, so half its size, 60 units, is added on both
    // axes.
    return {p.x + kCloseSize / 2.0f, p.y + kCloseSize / 2.0f};
}

void HouseAdCard::Finish(bool earned) {
    showing_ = false;
    root_.SetActive(false);
    // Both callbacks are moved out and the card marked as hidden before either runs. A callback
    // may therefore call Show() again without its new callbacks being cleared here, and neither
    // runs twice for one ad. The reward is reported before the closing.
    auto onEarned = std::exchange(onEarned_, nullptr);
    auto onClosed = std::exchange(onClosed_, nullptr);
    if (earned && onEarned) {
        onEarned();
    }
    if (onClosed) {
        onClosed();
    }
}

}  // namespace vandor::backends::desktop
