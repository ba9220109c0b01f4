#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "progression/NewlyUnlockedSongModel.h"
#include "screens/home/SongItemView.h"

namespace vandor::keyfall {

// The popup ("SongUnlockedPopup") of the songs a run has just opened: after a moment its
// rows rise into view, one per new song up to its row count; a tap plays that song at once,
// one start per opening. The close button appears once the rows have arrived.
class UnlockSongPopupController : public engine::SceneController {
  public:
    static constexpr int kRowCount = 3;
    static constexpr float kCellHeight = 180.0f;
    static constexpr float kShowDelay = 1.0f;
    static constexpr float kTweenDuration = 0.5f;
    static constexpr float kHiddenRowY = -800.0f;
    static constexpr float kHiddenRowStep = 400.0f;

    explicit UnlockSongPopupController(engine::GameContext& context);
    ~UnlockSongPopupController() override;

    void OnSongClicked(const std::shared_ptr<SongDataModel>& song);
    void ClosePopup();

    const std::vector<std::unique_ptr<SongItemView>>& SongItems() const { return listSongItems_; }
    const engine::Widget& Content() const { return content_; }
    const engine::Label& Title() const { return lbTitle_; }
    const engine::Image& Panel() const { return panel_; }
    const engine::ScrollView& RowsWindow() const { return rowsWindow_; }
    engine::Button& CloseButton() { return buttonClose_; }
    // Where the content's rise ends; none before the rows were shown.
    std::optional<engine::Vec3> ContentTweenEnd() const { return tweenEnd_; }
    const NewlyUnlockedSongModel* NewSongs() const { return newSongs_ ? &*newSongs_ : nullptr; }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnReceiveData(const engine::SceneData& data) override;

  private:
    engine::Routine ShowNewlyUnlockedSongs();
    // The card, its title and its close button hug the rows this many songs come to rest in.
    void FitCard(std::size_t rows);

    engine::Image backdrop_{"backdrop"};
    // A card under the title, the rows and the button, so the screen below shows only dimmed
    // around it and never between the rows.
    engine::Image panel_{"panel"};
    engine::Label lbTitle_{"lbTitle"};
    // Shows the rows only on the card: they rise into place from below it.
    engine::ScrollView rowsWindow_{"rowsWindow"};
    engine::Widget songsContainer_{"songsContainer"};
    engine::Widget content_{"content"};
    engine::Grid songsGrid_{"songsGrid"};
    std::vector<std::unique_ptr<SongItemView>> listSongItems_;
    std::vector<engine::EventToken> rowTokens_;
    engine::Button buttonClose_;
    engine::Label lbClose_{"lbClose"};
    std::optional<NewlyUnlockedSongModel> newSongs_;
    std::optional<engine::Vec3> tweenEnd_;
    bool shouldProcessSongItemClick_ = true;
    engine::TweenId contentTween_ = engine::kNoTween;
    engine::ScopedRoutine show_;
};

}  // namespace vandor::keyfall
