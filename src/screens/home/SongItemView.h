#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "records/SongDataModel.h"

namespace vandor::engine {
class Localization;
class UiSystem;
}  // namespace vandor::engine

namespace vandor::keyfall {

// One song row of every song list: number, title, author, the best stars, and
// either the play marker (an opened song) or the stars still needed. A tap on an
// opened row raises OnSongSelected with its song.
class SongItemView {
  public:
    static constexpr int kStarCount = 6;
    static constexpr float kWidth = 960.0f;
    static constexpr float kHeight = 160.0f;

    SongItemView(engine::UiSystem& ui, const engine::Localization& texts, std::string name);
    SongItemView(const SongItemView&) = delete;
    SongItemView& operator=(const SongItemView&) = delete;

    // The row itself, to place in a list.
    engine::Button& Root() { return button_; }
    const engine::Button& Root() const { return button_; }

    // Stores the song and whether it is opened, and redraws the row.
    void SetModel(std::shared_ptr<SongDataModel> song, bool opened);
    const std::shared_ptr<SongDataModel>& Model() const { return model_; }
    bool IsOpened() const { return opened_; }
    void SetIndex(int index);
    int Index() const { return index_; }
    void SetTitle(std::string title) { lbSongTitle_.SetText(std::move(title)); }
    // A card that only shows its song (the result screen's) hides the play and
    // locked markers.
    void SetShowsState(bool shows);
    // Star toggle i (from 1) is checked exactly when i <= stars.
    void SetNumStars(int stars);

    const engine::Label& Title() const { return lbSongTitle_; }
    const engine::Label& Author() const { return lbAuthor_; }
    const engine::Label& IndexLabel() const { return lbIndex_; }
    const engine::Widget& UnlockedGroup() const { return unlockedGroup_; }
    const engine::Widget& LockedGroup() const { return lockedGroup_; }
    const engine::Label& DeficientStar() const { return lblDeficientStar_; }
    const engine::Toggle& Star(int i) const { return starImages_[static_cast<std::size_t>(i)]; }

    void OnSongItemClicked();
    engine::Event<const std::shared_ptr<SongDataModel>&>& OnSongSelected() {
        return onSongSelected_;
    }

  private:
    void Layout();
    void RefreshView();

    const engine::Localization& texts_;
    engine::Button button_;
    engine::Label lbIndex_{"lbIndex"};
    engine::Label lbSongTitle_{"lbSongTitle"};
    engine::Label lbAuthor_{"lbAuthor"};
    engine::Widget unlockedGroup_{"unlockedGroup"};
    engine::Label lbPlay_{"lbPlay"};
    engine::Widget lockedGroup_{"lockedGroup"};
    engine::Label lblDeficientStar_{"lblDeficientStar"};
    engine::Widget starGroup_{"starImages"};
    std::array<engine::Toggle, kStarCount> starImages_;
    std::shared_ptr<SongDataModel> model_;
    bool opened_ = false;
    bool showsState_ = true;
    int index_ = 0;
    engine::Event<const std::shared_ptr<SongDataModel>&> onSongSelected_;
};

}  // namespace vandor::keyfall
