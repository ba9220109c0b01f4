#pragma once

#include <functional>
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// One offer of the lives shop: so many lives for so many diamonds. A tap on the card
// reports the item.
class LivesExchangeItem {
  public:
    static constexpr float kWidth = 400.0f;
    static constexpr float kHeight = 300.0f;

    LivesExchangeItem(engine::UiSystem& ui, engine::Node& parent, engine::Vec2 position,
                      std::string name);
    LivesExchangeItem(const LivesExchangeItem&) = delete;
    LivesExchangeItem& operator=(const LivesExchangeItem&) = delete;

    // Shows "x" + lives and "x" + price.
    void Set(int lives, int diamonds);
    engine::Button& Root() { return *card_; }
    const engine::Label& EnergySupply() const { return *lblEnergySupply_; }
    const engine::Label& RubyPrice() const { return *lblRubyPrice_; }

    int livesValue = 0;
    int price = 0;
    // Set (replacing any earlier one) by the shop.
    std::function<void(LivesExchangeItem&)> OnLifeItemClicked;

  private:
    std::unique_ptr<engine::Button> card_;
    std::unique_ptr<engine::Image> imgHeart_;
    std::unique_ptr<engine::Label> lblEnergySupply_;
    std::unique_ptr<engine::Image> priceTag_;
    std::unique_ptr<engine::Image> imgGem_;
    std::unique_ptr<engine::Label> lblRubyPrice_;
};

}  // namespace vandor::keyfall
