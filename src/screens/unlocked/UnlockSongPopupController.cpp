/*
 * Presents newly unlocked songs in a popup whose card is sized to their number. OnCreate builds
 * the widgets once; each OnReceiveData stores the songs, resets the rows and restarts the routine
 * that fills them, lifts them into place and finally shows the close button. FitCard computes in
 * advance where the routine's rise will end, so the two must use the same heights and margins. A
 * tapped song starts at most one run for each delivery of data.
 */
#include "screens/unlocked/UnlockSongPopupController.h"

#include <algorithm>
#include <string>

#include "core/navigation/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiSystem.h"
#include "screens/home/SongStart.h"

namespace vandor::keyfall {

namespace {

// The popup's song starts like the home screen's: a plain run.
const SongStart kUnlockedStart{ClickItem::PlaySongInUnlockedPopup};

constexpr float kContainerY = 860.0f;
constexpr float kPanelWidth = 1000.0f;
constexpr float kTitleHeight = 100.0f;
constexpr float kCloseWidth = 360.0f;
constexpr float kCloseHeight = 120.0f;
// Between the rows and the title above them or the close button below them.
constexpr float kGap = 40.0f;
// Between the title or the close button and the card's edge.
constexpr float kPadding = 60.0f;

}  // namespace

UnlockSongPopupController::UnlockSongPopupController(engine::GameContext& context)
    : SceneController(context),
      buttonClose_(context.Get<engine::UiSystem>(), "buttonClose", engine::SpriteVisual{}) {
    for (int i = 0; i < kRowCount; ++i) {
        listSongItems_.push_back(
            std::make_unique<SongItemView>(context, "unlockedSong" + std::to_string(i)));
    }
}

UnlockSongPopupController::~UnlockSongPopupController() {
    // The tween moves content_, a member of this popup, so it must not outlive it. Find allows for
    // a tween manager that is already gone.
    if (auto* tweens = Context().Find<engine::TweenManager>()) {
        tweens->Kill(contentTween_);
    }
}

void UnlockSongPopupController::OnCreate() {
    constexpr float width = engine::Stage::kCanvasWidth;
    backdrop_.SetParent(&Root());
    backdrop_.SetSize({width, engine::Stage::kCanvasHeight});
    backdrop_.Sprite()->color = {0.0f, 0.0f, 0.0f, 0.8f};
    panel_.SetParent(&Root());
    panel_.Sprite()->color = {0.1f, 0.11f, 0.15f, 1.0f};
    panel_.Sprite()->cornerRadius = 40.0f;

    lbTitle_.SetParent(&Root());
    lbTitle_.SetSize({width, kTitleHeight});
    lbTitle_.Text()->fontSize = 64.0f;
    lbTitle_.Text()->bold = true;
    lbTitle_.SetText(Context().Get<engine::Localization>().Get("unlocked_songs_title"));

    rowsWindow_.SetParent(&Root());
    rowsWindow_.scrollsVertically = false;
    // The nesting is window, container, content, grid, rows. Only content_ is animated, so the
    // container can hold the resting place and the grid can lay out its rows without disturbing
    // the rise.
    songsContainer_.SetParent(&rowsWindow_.Content());
    content_.SetParent(&songsContainer_);
    songsGrid_.SetParent(&content_);
    songsGrid_.SetSize({SongItemView::kWidth, 0.0f});
    songsGrid_.cellSize = {SongItemView::kWidth, kCellHeight};
    for (const auto& row : listSongItems_) {
        row->Root().SetParent(&songsGrid_);
        row->Root().SetActive(false);
    }

    buttonClose_.SetParent(&Root());
    buttonClose_.SetSize({kCloseWidth, kCloseHeight});
    buttonClose_.Sprite()->color = {0.3f, 0.3f, 0.36f, 1.0f};
    buttonClose_.Sprite()->cornerRadius = 32.0f;
    lbClose_.SetParent(&buttonClose_);
    lbClose_.SetSize({kCloseWidth, kCloseHeight});
    lbClose_.Text()->bold = true;
    lbClose_.SetText(Context().Get<engine::Localization>().Get("unlocked_songs_close"));
    buttonClose_.AddOnClick([this] { ClosePopup(); });
    // Sizes the card for a full set of rows until data arrives with the real number.
    FitCard(kRowCount);
}

void UnlockSongPopupController::FitCard(std::size_t rows) {
    constexpr float width = engine::Stage::kCanvasWidth;
    // Where the rows come to rest: the content's rise ends half their height above the
    // container, plus a margin.
    const float height = kCellHeight * static_cast<float>(rows);
    // The space between rows is taken off the top here and added back for the bottom, so
    // rowsBottom comes to 960 - height / 2.
    const float rowsTop =
        kContainerY + height * 0.5f + 100.0f - (kCellHeight - SongItemView::kHeight);
    const float rowsBottom = rowsTop + (kCellHeight - SongItemView::kHeight) - height;
    const float titleY = rowsTop + kGap;
    lbTitle_.SetLocalPosition({0.0f, titleY, 0.0f});
    const float closeY = rowsBottom - kGap - kCloseHeight;
    buttonClose_.SetLocalPosition({(width - kCloseWidth) / 2.0f, closeY, 0.0f});
    // With the gaps, title and button counted, the card reaches 220 below rowsBottom (40 + 120 +
    // 60) and 200 above rowsTop (40 + 100 + 60).
    const float panelBottom = closeY - kPadding;
    const float panelTop = titleY + kTitleHeight + kPadding;
    const float panelX = (width - kPanelWidth) / 2.0f;
    const engine::Vec2 panelSize{kPanelWidth, panelTop - panelBottom};
    panel_.SetSize(panelSize);
    panel_.SetLocalPosition({panelX, panelBottom, 0.0f});
    // The window shares the card's origin, which is why panelX and panelBottom are subtracted from
    // the container's position below.
    rowsWindow_.SetLocalPosition(panel_.LocalPosition());
    rowsWindow_.SetSize(panelSize);
    rowsWindow_.SetContentSize(panelSize);
    // The rows keep their place on the screen, whatever the card's.
    songsContainer_.SetLocalPosition(
        {(width - SongItemView::kWidth) / 2.0f - panelX, kContainerY - panelBottom, 0.0f});
}

void UnlockSongPopupController::OnActivate() {
    SceneController::OnActivate();
    // Each row starts its song here once, however often the popup comes to the front.
    for (std::size_t i = 0; i < rowTokens_.size(); ++i) {
        // Tokens were stored in row order, so token i belongs to row i.
        listSongItems_[i]->OnSongSelected().Unsubscribe(rowTokens_[i]);
    }
    rowTokens_.clear();
    for (const auto& row : listSongItems_) {
        rowTokens_.push_back(row->OnSongSelected().Subscribe(
            [this](const std::shared_ptr<SongDataModel>& song) { OnSongClicked(song); }));
    }
}

void UnlockSongPopupController::OnReceiveData(const engine::SceneData& data) {
    const NewlyUnlockedSongModel* model =
        data.Holds<NewlyUnlockedSongModel>() ? data.Get<NewlyUnlockedSongModel>() : nullptr;
    if (model == nullptr) {
        newSongs_.reset();
        engine::Log::Warning("Trying to show new unlocked songs without any data. Closing scene");
        ClosePopup();
        return;
    }
    // The routine reads the songs after a delay, when this call has long returned, so the popup
    // keeps them itself.
    newSongs_ = *model;
    shouldProcessSongItemClick_ = true;
    tweenEnd_.reset();
    // A rise still running from earlier data would move the content away from the position set
    // next, so it is stopped first.
    Context().Get<engine::TweenManager>().Kill(contentTween_);
    content_.SetLocalPosition({0.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < listSongItems_.size(); ++i) {
        engine::Button& row = listSongItems_[i]->Root();
        row.SetActive(false);
        row.SetLocalPosition({0.0f, kHiddenRowY - kHiddenRowStep * static_cast<float>(i), 0.0f});
    }
    // Uses the same cap as the routine: songs beyond the available rows are neither shown nor
    // given room on the card.
    FitCard(std::min(listSongItems_.size(), newSongs_->newlyUnlockedSongs.size()));
    show_.Start(Context().Routines(), ShowNewlyUnlockedSongs());
    // Stays hidden until the routine has finished the rise.
    buttonClose_.SetActive(false);
}

engine::Routine UnlockSongPopupController::ShowNewlyUnlockedSongs() {
    if (!newSongs_) {
        co_return;
    }
    co_await engine::WaitSeconds{kShowDelay};
    const std::vector<SongRef>& songs = newSongs_->newlyUnlockedSongs;
    const std::size_t n = std::min(listSongItems_.size(), songs.size());
    for (std::size_t i = 0; i < n; ++i) {
        SongItemView& row = *listSongItems_[i];
        row.SetIndex(static_cast<int>(i) + 1);
        row.SetModel(songs[i]);
        row.Root().SetActive(true);
        engine::Log::Info("Unclock song:{}", i);
        row.RefreshItemView();
    }
    // Gives the rows just switched on one frame before the grid is laid out.
    co_await engine::NextFrame{};
    // The grid lays out the shown rows below the content's origin; the content then rises
    // by half their height and a margin.
    const float height = kCellHeight * static_cast<float>(n);
    songsGrid_.SetLocalPosition({0.0f, -height, 0.0f});
    songsGrid_.Relayout();
    // The grid's origin starts at -height and rises by height / 2 + 100 from the container at 860,
    // ending at 960 - height / 2. That is rowsBottom in FitCard, so a change to the margin of 100
    // must be made in both places.
    const engine::Vec3 end{0.0f, kCellHeight * static_cast<float>(n) * 0.5f + 100.0f, 0.0f};
    tweenEnd_ = end;
    engine::TweenManager& tweens = Context().Get<engine::TweenManager>();
    tweens.Kill(contentTween_);
    content_.SetLocalPosition({0.0f, 0.0f, 0.0f});
    engine::TweenSpec spec;
    spec.duration = kTweenDuration;
    spec.ease = engine::Ease::OutQuad;
    contentTween_ = tweens.MoveLocal(content_, end, spec);
    // Waits as long as the tween lasts, so the close button appears when the rows have come to
    // rest.
    co_await engine::WaitSeconds{kTweenDuration};
    buttonClose_.SetActive(true);
}

void UnlockSongPopupController::OnSongClicked(const std::shared_ptr<SongDataModel>& song) {
    engine::Log::Info("Unclocked songs: {}", shouldProcessSongItemClick_);
    if (!shouldProcessSongItemClick_ || !song) {
        return;
    }
    // Cleared before the start so that a second tap is ignored; only new data sets it again, not a
    // mere activation.
    shouldProcessSongItemClick_ = false;
    kUnlockedStart.Start(Context(), song);
}

void UnlockSongPopupController::ClosePopup() {
    Context().Get<SceneManager>().CloseScene();
}

}  // namespace vandor::keyfall
