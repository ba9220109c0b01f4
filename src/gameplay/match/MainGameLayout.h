#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The game screen's own widgets (the board draws on the stage): a cover that
// hides the previous screen while the board comes up, and the loading panel
// with its progress bar, message and the buttons of the error states.
struct MainGameLayout {
    std::unique_ptr<engine::Image> cover;
    std::unique_ptr<engine::Widget> loaderPanel;
    std::unique_ptr<engine::Slider> progressbar;
    std::unique_ptr<engine::Label> lbMessage;
    std::unique_ptr<engine::Button> backButton;
    std::unique_ptr<engine::Button> retryButton;

    // Hidden 0.1 s after each opening.
    std::vector<engine::Node*> listToDisable;
};

// Builds the widgets under `root`.
MainGameLayout BuildMainGameLayout(engine::GameContext& context, engine::Widget& root);

}  // namespace vandor::keyfall
