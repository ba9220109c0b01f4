/*
 * Assembles a tappable card with an amount above a price tag. The constructor wires a single click
 * handler that forwards to the callback held at the time of the tap, so the owner can swap or
 * clear it later. Setting an offer stores the numbers that the callback's receiver reads and shows
 * the same ones.
 */
#include "screens/popups/LivesExchangeItem.h"

#include <string>
#include <utility>

#include "screens/LayoutKit.h"

namespace vandor::keyfall {

namespace {

const engine::Color kCardColor = engine::Color::Rgb(0x2a2f42);
const engine::Color kPriceColor = engine::Color::Rgb(0x2bb673);
constexpr float kHeart = 110.0f;
constexpr float kTagHeight = 90.0f;

}  // namespace

LivesExchangeItem::LivesExchangeItem(engine::UiSystem& ui, engine::Node& parent,
                                     engine::Vec2 position, std::string name) {
    using namespace layout;
    card_ = Place(std::make_unique<engine::Button>(ui, std::move(name), Fill(kCardColor, 30.0f)),
                  parent, position, {kWidth, kHeight});
    engine::Button& card = *card_;
    imgHeart_ = Box("imgHeart", card, {60.0f, 160.0f}, {kHeart, kHeart}, Picture("Menu/heart"));
    lblEnergySupply_ = Text("lblEnergySupply", card, {180.0f, 160.0f}, {kWidth - 200.0f, kHeart},
                            64.0f, engine::TextAlign::Left, true);
    priceTag_ = Box("priceTag", card, {30.0f, 30.0f}, {kWidth - 60.0f, kTagHeight},
                    Fill(kPriceColor, kTagHeight * 0.3f));
    // Centred in the tag's height: (90 - 56) / 2 = 17.
    imgGem_ = Box("imgGem", *priceTag_, {70.0f, (kTagHeight - 56.0f) / 2.0f}, {56.0f, 56.0f},
                  Picture("InGame/diamond"));
    lblRubyPrice_ = Text("lblRubyPrice", *priceTag_, {140.0f, 0.0f}, {kWidth - 220.0f, kTagHeight},
                         48.0f, engine::TextAlign::Left, true);
    // The handler keeps this pointer, so the item must stay at its address for as long as the card
    // lives. With no callback set, a tap does nothing.
    card.AddOnClick([this] {
        if (OnLifeItemClicked) {
            OnLifeItemClicked(*this);
        }
    });
}

void LivesExchangeItem::Set(int lives, int diamonds) {
    livesValue = lives;
    price = diamonds;
    lblEnergySupply_->SetText("x" + std::to_string(lives));
    lblRubyPrice_->SetText("x" + std::to_string(diamonds));
}

}  // namespace vandor::keyfall
