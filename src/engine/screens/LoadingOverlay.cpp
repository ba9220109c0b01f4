/*
 * Raises and lowers the loading cover from one routine: wait for the delay, show, then optionally
 * wait for the timeout and hide. requested_ is true from Show on, while the cover itself turns
 * active only after the delay.
 */
#include "engine/screens/LoadingOverlay.h"

#include <algorithm>

#include "engine/scene/Stage.h"

namespace vandor::engine {

LoadingOverlay::LoadingOverlay(Scheduler& scheduler)
    : scheduler_(scheduler), cover_("LoadingOverlay") {
    cover_.SetSize({Stage::kCanvasWidth, Stage::kCanvasHeight});
    cover_.Sprite()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    cover_.SetActive(false);
}

void LoadingOverlay::Show(LoadingOptions options) {
    requested_ = true;
    routine_.Start(scheduler_, Run(std::move(options)));
}

void LoadingOverlay::Hide() {
    // Stopped first, so a pending delay cannot raise the cover after Hide.
    routine_.Stop();
    requested_ = false;
    cover_.SetActive(false);
}

Routine LoadingOverlay::Run(LoadingOptions options) {
    if (options.delay > 0.0f) {
        co_await WaitSeconds{options.delay};
    }
    cover_.Sprite()->color.a = std::clamp(options.opacity, 0.0f, 1.0f);
    cover_.SetActive(true);
    if (options.timeout <= 0.0f) {
        co_return;
    }
    // Counted from the cover's appearance: a delay of 0.5 and a timeout of 10 end 10.5 s after
    // Show.
    co_await WaitSeconds{options.timeout};
    requested_ = false;
    cover_.SetActive(false);
    // Last: the callback may show the overlay again.
    if (options.onTimeout) {
        options.onTimeout();
    }
}

}  // namespace vandor::engine
