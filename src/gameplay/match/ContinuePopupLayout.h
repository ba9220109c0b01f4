#pragma once

#include <memory>

#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "gameplay/hud/RecordView.h"
#include "gameplay/match/ContinuePopupStars.h"
#include "gameplay/match/CountdownView.h"

namespace vandor::keyfall {

// The continue popup's widgets: the countdown, the stars the run would reach,
// the messages, the price and the two ways to continue.
struct ContinuePopupLayout {
    std::unique_ptr<engine::Image> panel;
    std::unique_ptr<CountdownView> countdown;
    std::unique_ptr<ContinuePopupStars> starView;
    std::unique_ptr<RecordView> crownView;
    std::unique_ptr<engine::Label> lbSupportiveMessage;
    std::unique_ptr<engine::Label> lbEncourageMessage;
    std::unique_ptr<engine::Label> lbPriceToContinue;
    // The gem beside the price, so the number reads as diamonds.
    std::unique_ptr<engine::Image> priceDiamond;
    std::unique_ptr<engine::Button> btnContinueByDiamond;
    std::unique_ptr<engine::Button> btnContinueByWatchAds;
};

// Builds the widgets under `root`; the price label shows `priceToContinue`.
ContinuePopupLayout BuildContinuePopupLayout(engine::GameContext& context, engine::Widget& root,
                                             int priceToContinue);

}  // namespace vandor::keyfall
