#pragma once

#include <functional>

#include "engine/core/Scheduler.h"
#include "engine/ui/Widget.h"

namespace vandor::engine {

struct LoadingOptions {
    float opacity = 0.6f;
    // Quick work finishes before the cover appears, so it never flashes.
    float delay = 0.5f;
    // 0: stays until hidden; otherwise hides itself after this long and calls onTimeout.
    float timeout = 0.0f;
    std::function<void()> onTimeout;
};

// A dark cover over every scene that takes all input while something loads.
class LoadingOverlay {
  public:
    explicit LoadingOverlay(Scheduler& scheduler);

    Image& Cover() { return cover_; }
    const Image& Cover() const { return cover_; }
    void Show(LoadingOptions options);
    void Hide();
    // The cover is up (its delay has passed).
    bool IsVisible() const { return cover_.ActiveSelf(); }
    // Shown or waiting for its delay.
    bool IsRequested() const { return requested_; }

  private:
    Routine Run(LoadingOptions options);

    Scheduler& scheduler_;
    Image cover_;
    bool requested_ = false;
    ScopedRoutine routine_;
};

}  // namespace vandor::engine
