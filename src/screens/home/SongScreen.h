#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/navigation/Scenes.h"
#include "engine/core/Event.h"
#include "engine/screens/SceneController.h"
#include "engine/ui/Widget.h"
#include "records/SongDataModel.h"
#include "screens/ScreenAnimator.h"
#include "screens/home/SongStart.h"

namespace vandor::keyfall {

// What the screens the player picks songs on (home, favourites, song list) share: the title
// along the top, the slide in and the slide out towards the next screen, one song start per
// activation, and back asking before quitting.
class SongScreen : public engine::SceneController {
  public:
    ~SongScreen() override;

    const engine::Label& Title() const { return lbTitle_; }
    const ScreenAnimator& Animator() const { return anmController_; }

  protected:
    explicit SongScreen(engine::GameContext& context);

    // The title's place; the screen sets its text.
    engine::Label& LayoutTitle();
    engine::Label& TitleLabel() { return lbTitle_; }
    // Slides in with `showTrigger`, and out with the trigger `leaving` picks for the next
    // screen once navigation announces it; until the screen deactivates.
    void SlideInAndOut(std::string_view showTrigger,
                       std::function<std::string_view(Scenes)> leaving);
    // Allows the next song start; each activation allows one.
    void AllowSongStart() { shouldProcessSongItemClick_ = true; }
    // Starts the song the way `start` says, unless a start was already made since the last
    // activation.
    void StartOnce(const SongStart& start, const std::shared_ptr<SongDataModel>& song);

    void OnDeactivate() override;
    void OnBack() override;

  private:
    engine::Label lbTitle_{"lbTitle"};
    ScreenAnimator anmController_;
    bool shouldProcessSongItemClick_ = true;
    engine::EventToken sceneChangeToken_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall
