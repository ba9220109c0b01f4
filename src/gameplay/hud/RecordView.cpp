/*
 * Shows a star count as a row of toggles in a grid and fades the whole row in or out. The
 * constructor creates a fixed number of toggles, and ShowNumRecord later only switches them on or
 * off. Layout runs at once and again a frame later, while SetVisible keeps a single fade alive at
 * a time.
 */
#include "gameplay/hud/RecordView.h"

namespace vandor::keyfall {

RecordView::RecordView(engine::GameContext& context, std::string name, int records,
                       engine::Vec2 cellSize, engine::Vec2 spacing)
    : engine::Widget(std::move(name)), context_(context), gridLayout_("grid") {
    gridLayout_.SetParent(this);
    gridLayout_.cellSize = cellSize;
    gridLayout_.spacing = spacing;
    gridLayout_.columns = records;
    // Gaps lie only between cells: five cells of 60 with a spacing of 10 need 300 + 40 = 340.
    const float width =
        static_cast<float>(records) * cellSize.x + static_cast<float>(records - 1) * spacing.x;
    SetSize({width, cellSize.y});
    gridLayout_.SetSize({width, cellSize.y});
    for (int i = 0; i < records; ++i) {
        engine::SpriteVisual off;
        off.color = engine::Color::Rgb(0x3a3f4b, 0.8f);
        off.size = cellSize;
        // Half the width as radius turns a square cell into a circle.
        off.cornerRadius = cellSize.x * 0.5f;
        engine::SpriteVisual on = off;
        on.color = engine::Color::Rgb(0xffc93c);
        auto toggle = std::make_unique<engine::Toggle>("star" + std::to_string(i), off, on);
        toggle->Checkmark().SetSize(cellSize);
        toggle->SetParent(&gridLayout_);
        // The vector owns the toggles through pointers, so their addresses stay the same as it
        // grows.
        recordItem_.push_back(std::move(toggle));
    }
    ResetRecords();
    Relayout();
}

void RecordView::ResetRecords() {
    for (auto& toggle : recordItem_) {
        toggle->SetActive(true);
        toggle->SetIsOn(false);
    }
}

int RecordView::NumOn() const {
    int on = 0;
    for (const auto& toggle : recordItem_) {
        on += toggle->IsOn() ? 1 : 0;
    }
    return on;
}

void RecordView::ShowNumRecord(int num, bool /*hideInactive*/) {
    if (num > RecordCount()) {
        return;
    }
    // Every toggle is set, so the count can also go down: 3 of 5 turns on indexes 0 to 2 and turns
    // off 3 and 4. Zero turns all off.
    for (int i = 0; i < RecordCount(); ++i) {
        recordItem_[static_cast<std::size_t>(i)]->SetIsOn(i < num);
    }
    Relayout();
    relayout_.Start(context_.Routines(), RelayoutNextFrame());
}

void RecordView::Relayout() {
    gridLayout_.Relayout();
    ++relayouts_;
}

engine::Routine RecordView::RelayoutNextFrame() {
    co_await engine::NextFrame{};
    Relayout();
}

void RecordView::SetVisible(bool visible, float fadeDuration) {
    auto& tweens = context_.Get<engine::TweenManager>();
    // An older fade-out left running would work against a new request to show the row.
    tweens.Kill(fade_);
    fade_ = engine::kNoTween;
    if (fadeDuration <= 0.0f) {
        SetActive(visible);
        SetAlpha(visible ? 1.0f : 0.0f);
        return;
    }
    // Activated before the fade so that it can be seen; when hiding, the row stays active until
    // the fade has finished.
    if (visible) {
        SetActive(true);
    }
    fade_ = tweens.FadeAlpha(*this, visible ? 1.0f : 0.0f, {.duration = fadeDuration},
                             [this, visible] { SetActive(visible); });
}

}  // namespace vandor::keyfall
