/*
 * Builds the banner's widgets once in the constructor and afterwards only switches root_ on and
 * off. Show() asks the source for a promotion and keeps its text and link, and Tap() opens the
 * link kept by the latest Show().
 */
#include "backends/desktop/ads/HouseAdBanner.h"

#include <string>

#include "engine/scene/Stage.h"

namespace vandor::backends::desktop {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kMargin = 30.0f;
constexpr float kBadgeWidth = 120.0f;
constexpr float kBadgeHeight = 60.0f;

}  // namespace

HouseAdBanner::HouseAdBanner(platform::Device& device) : device_(device) {
    root_.SetSize({kWidth, kHeight});
    backdrop_.SetParent(&root_);
    backdrop_.SetSize({kWidth, kHeight});
    backdrop_.Sprite()->color = engine::Color::Rgb(0x101018);
    badge_.SetParent(&root_);
    badge_.SetSize({kBadgeWidth, kBadgeHeight});
    badge_.SetLocalPosition({kMargin, (kHeight - kBadgeHeight) / 2.0f, 0.0f});
    badge_.Sprite()->color = engine::Color::Rgb(0xF2B134);
    badge_.Sprite()->cornerRadius = 12.0f;
    badgeText_.SetParent(&badge_);
    badgeText_.SetSize({kBadgeWidth, kBadgeHeight});
    badgeText_.SetText("AD");
    badgeText_.Text()->fontSize = 34.0f;
    badgeText_.Text()->bold = true;
    badgeText_.Text()->color = engine::Color::Rgb(0x101018);
    // The text starts after a margin, the badge and a second margin, 30 + 120 + 30 = 180, and
    // stops one margin short of the right edge.
    const float textX = 2.0f * kMargin + kBadgeWidth;
    message_.SetParent(&root_);
    message_.SetSize({kWidth - textX - kMargin, kHeight});
    message_.SetLocalPosition({textX, 0.0f, 0.0f});
    message_.Text()->fontSize = 40.0f;
    message_.Text()->align = engine::TextAlign::Left;
    root_.SetActive(false);
}

void HouseAdBanner::Show() {
    // The source is tested first because calling an empty std::function throws. With no source or
    // no promotion, the plain name is shown and the link is emptied, so an earlier promotion's
    // page cannot open.
    const std::optional<HousePromotion> promotion =
        source_ ? source_() : std::optional<HousePromotion>{};
    message_.SetText(promotion ? promotion->message : std::string("Keyfall"));
    link_ = promotion ? promotion->link : std::string{};
    root_.SetActive(true);
}

bool HouseAdBanner::Tap(engine::Vec2 canvasPoint) {
    if (!Contains(canvasPoint)) {
        return false;
    }
    // The device opens web pages only, and says so of anything else.
    if (!link_.empty()) {
        device_.OpenUrl(link_);
    }
    // A tap on the banner counts as taken even when there is no link to open.
    return true;
}

void HouseAdBanner::Hide() {
    root_.SetActive(false);
}

}  // namespace vandor::backends::desktop
