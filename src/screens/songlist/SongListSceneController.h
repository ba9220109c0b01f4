#pragma once

#include "engine/core/Event.h"
#include "engine/screens/SceneController.h"
#include "engine/ui/Widget.h"
#include "screens/ScreenAnimator.h"
#include "screens/songlist/SongListView.h"

namespace vandor::keyfall {

// The song list screen ("SongList"): every catalogue song, those still closed first, then
// by the stars that open them.
class SongListSceneController : public engine::SceneController {
  public:
    explicit SongListSceneController(engine::GameContext& context);
    ~SongListSceneController() override;

    SongListView& ViewSongList() { return viewSongList_; }
    const ScreenAnimator& Animator() const { return anmController_; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnBack() override;

  private:
    engine::Label lbTitle_{"lbTitle"};
    SongListView viewSongList_;
    ScreenAnimator anmController_;
    engine::EventToken sceneChangeToken_ = engine::EventToken::None;
};

}  // namespace vandor::keyfall
