#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameContext.h"
#include "engine/core/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall {

// A row of star toggles (on the board and on the continue popup): shows how
// many stars a run has reached, and fades in and out.
class RecordView : public engine::Widget {
  public:
    RecordView(engine::GameContext& context, std::string name, int records, engine::Vec2 cellSize,
               engine::Vec2 spacing);

    // Every toggle shown and off.
    void ResetRecords();
    // Toggles 0 .. num-1 on, the others off; nothing when num exceeds the
    // toggles. The grid is laid out now and again on the next frame.
    void ShowNumRecord(int num, bool hideInactive);
    void SetVisible(bool visible, float fadeDuration);

    int RecordCount() const { return static_cast<int>(recordItem_.size()); }
    int NumOn() const;
    engine::Toggle& Record(int index) { return *recordItem_.at(static_cast<std::size_t>(index)); }
    engine::Grid& GridLayout() { return gridLayout_; }
    int RelayoutCount() const { return relayouts_; }

  private:
    engine::Routine RelayoutNextFrame();
    void Relayout();

    engine::GameContext& context_;
    engine::Grid gridLayout_;
    std::vector<std::unique_ptr<engine::Toggle>> recordItem_;
    engine::ScopedRoutine relayout_;
    engine::TweenId fade_ = engine::kNoTween;
    int relayouts_ = 0;
};

}  // namespace vandor::keyfall
