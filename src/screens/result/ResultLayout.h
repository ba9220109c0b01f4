#pragma once

#include <memory>

#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "screens/home/SongItemView.h"

namespace vandor::keyfall {

// The widgets of the result screen on the whole canvas, top to bottom: the title, the
// song's card, the score and the new-best mark, the diamonds earned here, the video
// button with what it pays, the suggested next song, the way on (replay, the song list,
// home) and sharing. The header bar stays above the title and the banner below the
// buttons. Captions are set here; everything that changes is set by the screen.
struct ResultLayout {
    static constexpr float kTopBarHeight = 100.0f;
    static constexpr float kBannerHeight = 160.0f;

    // Opaque over the whole canvas: the board the run left stays behind it.
    std::unique_ptr<engine::Image> background;
    std::unique_ptr<engine::Label> lbTitle;
    std::unique_ptr<SongItemView> songInfo;
    std::unique_ptr<engine::Label> lbScore;
    std::unique_ptr<engine::Label> lbHighScore;

    std::unique_ptr<engine::Widget> rewardGroup;
    std::unique_ptr<engine::Image> imgReward;
    std::unique_ptr<engine::Label> lbTotalRewardEndGame;

    std::unique_ptr<engine::Button> btnVideoReward;
    std::unique_ptr<engine::Label> lbVideoReward;
    std::unique_ptr<engine::Label> lbRewardAdsBonus;
    std::unique_ptr<engine::Image> imgVideoReward;

    std::unique_ptr<engine::Widget> nextSongGO;
    std::unique_ptr<engine::Label> lbNextSong;
    std::unique_ptr<SongItemView> nextSong;

    std::unique_ptr<engine::Button> btnReplay;
    std::unique_ptr<engine::Label> lbReplay;
    std::unique_ptr<engine::Button> btnMenu;
    std::unique_ptr<engine::Label> lbMenu;
    std::unique_ptr<engine::Button> btnHome;
    std::unique_ptr<engine::Label> lbHome;
    std::unique_ptr<engine::Button> btnShare;
    std::unique_ptr<engine::Label> lbShare;
};

// Builds the screen's widgets under the root.
ResultLayout BuildResultLayout(engine::GameContext& context, engine::Widget& root);

}  // namespace vandor::keyfall
