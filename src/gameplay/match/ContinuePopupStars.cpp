/*
 * Creates all the star images once inside a grid and later shows a row of a given length by
 * switching them on and off. The grid is laid out again after each change, so the row matches the
 * stars that show.
 */
#include "gameplay/match/ContinuePopupStars.h"

#include <utility>

namespace vandor::keyfall {

namespace {

constexpr engine::Vec2 kStarSize{110.0f, 110.0f};
constexpr float kSpacing = 16.0f;

}  // namespace

ContinuePopupStars::ContinuePopupStars(std::string name)
    : Widget(std::move(name)), gridLayout_("StarGrid") {
    // Five stars of 110 and the four gaps of 16 between them: 550 + 64 = 614.
    const float width = kStarCount * kStarSize.x + (kStarCount - 1) * kSpacing;
    SetSize({width, kStarSize.y});
    gridLayout_.SetSize({width, kStarSize.y});
    gridLayout_.cellSize = kStarSize;
    gridLayout_.spacing = {kSpacing, 0.0f};
    gridLayout_.columns = kStarCount;
    gridLayout_.SetParent(this);
    for (int i = 0; i < kStarCount; ++i) {
        engine::SpriteVisual sprite;
        sprite.image = "InGame/star";
        sprite.color = engine::Color::Rgb(0xF6C945);
        auto star = std::make_unique<engine::Image>("Star" + std::to_string(i), sprite);
        star->SetSize(kStarSize);
        star->SetParent(&gridLayout_);
        // The vector owns the images. Its growth moves only the pointers, so the grid's children
        // stay where they are.
        spriteStars_.push_back(std::move(star));
    }
    gridLayout_.Relayout();
}

void ContinuePopupStars::ShowNumRecord(int num, bool /*hideInactive*/) {
    // Too large a number leaves the row as it was: 6 changes nothing, while 0 hides all the stars.
    if (num > StarCount()) {
        return;
    }
    for (int i = 0; i < StarCount(); ++i) {
        spriteStars_[static_cast<std::size_t>(i)]->SetActive(i < num);
    }
    gridLayout_.Relayout();
}

int ContinuePopupStars::ShownCount() const {
    int shown = 0;
    for (const auto& star : spriteStars_) {
        shown += star->ActiveSelf() ? 1 : 0;
    }
    return shown;
}

}  // namespace vandor::keyfall
