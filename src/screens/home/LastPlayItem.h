#pragma once

#include <memory>
#include <string>

#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "records/SongDataModel.h"

namespace vandor::engine {
class Localization;
}

namespace vandor::keyfall {

// The last-played card of the home and favourites screens: the song's cover and title;
// a tap plays it again.
class LastPlayItem {
  public:
    static constexpr float kWidth = 960.0f;
    static constexpr float kHeight = 170.0f;

    LastPlayItem(engine::GameContext& context, std::string name);

    engine::Button& Root() { return button_; }
    const engine::Button& Root() const { return button_; }

    // Redraws only for another song.
    void SetModel(std::shared_ptr<SongDataModel> song);
    const std::shared_ptr<SongDataModel>& Model() const { return model_; }
    void RefreshView();
    // The heading above the title, in the current language.
    void ShowTexts(const engine::Localization& texts);
    const engine::Label& Title() const { return lbSongTitle_; }

    // The card's song on (re)activation of its screen: the last finished run's song this
    // session; else the first catalogue song whose storeID is part of the saved last-played
    // id, or the first catalogue song. Without a catalogue the card keeps `current`.
    static std::shared_ptr<SongDataModel> ChooseSong(engine::GameContext& context,
                                                     std::shared_ptr<SongDataModel> current);

  private:
    engine::Button button_;
    engine::Image imgCDCover_{"imgCDCover"};
    engine::Label lbHeading_{"lbHeading"};
    engine::Label lbSongTitle_{"lbSongTitle"};
    std::shared_ptr<SongDataModel> model_;
};

}  // namespace vandor::keyfall
