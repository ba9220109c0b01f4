/*
 * Sells lives for diamonds from a list of offers in the game configuration. Creation builds the
 * widgets and hidden items, setup then fills the items from the configuration, and activation
 * shows the current lives and starts listening for changes to them. A tap on an item checks the
 * balance, changes both amounts in the profile, flashes the life bar and reports the purchase.
 * Subscription and tween both refer to this object, so they are dropped before it goes away.
 */
#include "screens/popups/LivesPopUpController.h"

#include <algorithm>
#include <string>

#include "core/MessageBus.h"
#include "data/game/DiamondLedger.h"
#include "data/game/GameManager.h"
#include "data/player/ProfileHelper.h"
#include "engine/core/Log.h"
#include "engine/screens/ScreenStack.h"
#include "engine/text/Localization.h"
#include "progression/ProgressionReports.h"

namespace vandor::keyfall {

namespace {

// Paired by index with the prices below: the second offer is 10 lives for 45 diamonds. Both lists
// must keep the same length.
const std::vector<int> kDefaultValues = {5, 10, 20, 60};
const std::vector<int> kDefaultPrices = {25, 45, 85, 200};
// The flash starts and ends on this colour, so it has to equal the bar colour used in
// LivesPopupLayout.cpp, or the bar would change shade after the first purchase.
const engine::Color kBarColor = engine::Color::Rgb(0x2a2f42);
const engine::Color kFlashColor = engine::Color::Rgb(0xc9184a);

}  // namespace

LivesPopUpController::LivesPopUpController(engine::GameContext& context)
    : SceneController(context) {}

// A flash still running would write to a sprite that the layout is about to destroy, so it is
// killed here. Find is checked for null, so a context without a tween manager is accepted.
LivesPopUpController::~LivesPopUpController() {
    Unsubscribe();
    if (auto* tweens = Context().Find<engine::TweenManager>()) {
        tweens->Kill(flash_);
    }
}

void LivesPopUpController::OnCreate() {
    layout_ = BuildLivesPopupLayout(Context().Get<engine::UiSystem>(), Root());
    for (const auto& item : layout_.items) {
        listLivesExchangeItem_.push_back(item.get());
        item->Root().SetActive(false);
    }
    // Clip names count from 1, life1 to life4, as OnLifeItemClicked builds them; every one plays
    // the same flash.
    for (std::size_t k = 1; k <= LivesPopupLayout::kItemCount; ++k) {
        lifeBarEffect_.Add("life" + std::to_string(k), [this] { Flash(); });
    }
    layout_.frame.btnClose->AddOnClick([this] { CloseThisPopUp(); });
    layout_.frame.lbTitle->SetText(Context().Get<engine::Localization>().Get("pu_lives_title"));
}

void LivesPopUpController::OnSetup() {
    GameConfigModel& config = Context().Get<GameManager>().Configuration();
    // The defaults are written into the shared configuration, not a local copy, because
    // OnLifeItemClicked searches that same list later. Prices are replaced along with the values,
    // so the pairs stay matched.
    if (config.lives_exchange_values.empty()) {
        config.lives_exchange_values = kDefaultValues;
        config.lives_exchange_prices = kDefaultPrices;
    }
    const std::vector<int>& values = config.lives_exchange_values;
    const std::vector<int>& prices = config.lives_exchange_prices;
    // Only complete pairs count: three values with two prices give two offers and a single row.
    FitLivesPanel(layout_, std::min(values.size(), prices.size()));
    for (std::size_t i = 0; i < listLivesExchangeItem_.size(); ++i) {
        LivesExchangeItem& item = *listLivesExchangeItem_[i];
        // An offer without a price is not sold for nothing: it stays hidden.
        const bool offered = i < values.size() && i < prices.size();
        item.Root().SetActive(offered);
        if (!offered) {
            // Clears a callback left from an earlier setup, so a hidden item cannot sell its old
            // offer.
            item.OnLifeItemClicked = nullptr;
            continue;
        }
        item.Set(values[i], prices[i]);
        item.OnLifeItemClicked = [this](LivesExchangeItem& tapped) { OnLifeItemClicked(tapped); };
    }
    if (values.size() > prices.size()) {
        engine::Log::Warning("Lives shop: {} offers but {} prices; offers without a price hidden",
                             values.size(), prices.size());
    }
}

void LivesPopUpController::OnActivate() {
    SceneController::OnActivate();
    layout_.frame.lbTitle->SetText(Context().Get<engine::Localization>().Get("pu_lives_title"));
    ShowLives();
    // The flag keeps a repeated activation from subscribing twice and lets Unsubscribe return
    // early when there is nothing to undo.
    if (!subscribed_) {
        subscribed_ = true;
        Context()
            .Get<MessageBus>()
            .Subscribe<MessageBusType::LifeChanged, &LivesPopUpController::OnLivesChanged>(*this);
    }
}

void LivesPopUpController::OnDeactivate() {
    Unsubscribe();
}

// Called from both OnDeactivate and the destructor; the flag makes the second call harmless.
void LivesPopUpController::Unsubscribe() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    if (auto* bus = Context().Find<MessageBus>()) {
        bus->Unsubscribe<MessageBusType::LifeChanged, &LivesPopUpController::OnLivesChanged>(*this);
    }
}

void LivesPopUpController::OnLivesChanged() {
    ShowLives();
}

void LivesPopUpController::ShowLives() {
    layout_.lbCurrentLives->SetText(std::to_string(Context().Get<ProfileHelper>().CurrentLife()));
}

// A balance equal to the price is enough: with 25 diamonds, the 25-diamond offer goes through and
// leaves 0. Before the profile is initialised, or with too few diamonds, it returns before
// anything is changed or logged.
void LivesPopUpController::OnLifeItemClicked(LivesExchangeItem& item) {
    ProfileHelper& profile = Context().Get<ProfileHelper>();
    if (!profile.IsInit() || profile.CurrentDiamond() < item.price) {
        return;
    }
    profile.SetCurrentLife(profile.CurrentLife() + item.livesValue);
    ChangeDiamonds(profile, -item.price, "lives x" + std::to_string(item.livesValue));
    const std::vector<int>& values =
        Context().Get<GameManager>().Configuration().lives_exchange_values;
    // Maps the amount back to its clip: 10 lives sit at index 1 of the defaults, which gives
    // life2. With duplicate amounts the first match wins, so the number never exceeds that of the
    // tapped item.
    const auto found = std::find(values.begin(), values.end(), item.livesValue);
    if (found != values.end()) {
        lifeBarEffect_.Play("life" + std::to_string(found - values.begin() + 1));
    }
    Context().Get<ProgressionReports>().LogBuyInGameItem("life", item.livesValue, item.price);
}

void LivesPopUpController::Flash() {
    engine::TweenManager& tweens = Context().Get<engine::TweenManager>();
    // A second purchase during a flash restarts it, so two tweens never write the bar's colour at
    // once.
    tweens.Kill(flash_);
    engine::SpriteVisual* bar = layout_.lifeBar->Sprite();
    engine::TweenSpec spec;
    spec.duration = kEffectDuration;
    flash_ = tweens.Float(0.0f, 1.0f, spec, [bar](float t) {
        // Up to the flash colour and back.
        const float k = t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f;
        bar->color = {kBarColor.r + (kFlashColor.r - kBarColor.r) * k,
                      kBarColor.g + (kFlashColor.g - kBarColor.g) * k,
                      kBarColor.b + (kFlashColor.b - kBarColor.b) * k, 1.0f};
    });
}

void LivesPopUpController::CloseThisPopUp() {
    Stack().Close();
}

void LivesPopUpController::GetSupplyX2() {
    engine::Log::Info("show Ads for reward life");
}

}  // namespace vandor::keyfall
