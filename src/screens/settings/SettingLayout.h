#pragma once

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// The widgets of the settings screen: the title, a row each for the sound switch, the
// language, rating the game and asking for a song, and the version at the bottom.
struct SettingLayout {
    std::unique_ptr<engine::Label> lbTitle;

    std::unique_ptr<engine::Image> soundRow;
    std::unique_ptr<engine::Label> lbSound;
    // A switch: grey while off, green while on; the knob sits right while on.
    std::unique_ptr<engine::Toggle> soundToggle;
    std::unique_ptr<engine::Image> soundOffKnob;
    std::unique_ptr<engine::Image> soundOnIndicator;

    std::unique_ptr<engine::Button> btnLanguage;
    std::unique_ptr<engine::Label> lbLanguageTitle;
    std::unique_ptr<engine::Label> lbLanguage;

    std::unique_ptr<engine::Button> btnRate;
    std::unique_ptr<engine::Label> lbRate;
    std::unique_ptr<engine::Button> btnRequest;
    std::unique_ptr<engine::Label> lbRequest;

    std::unique_ptr<engine::Label> lbVersion;
};

// Builds the screen's widgets under the root; texts are set by the screen.
SettingLayout BuildSettingLayout(engine::UiSystem& ui, engine::Widget& root);

}  // namespace vandor::keyfall
