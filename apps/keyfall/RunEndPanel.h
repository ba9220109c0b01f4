#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace vandor::keyfall::desktop {

// What a finished run reached, as the panel shows it.
struct RunSummary {
    enum class Ending { Won, Lost, Listened };
    Ending ending = Ending::Lost;
    std::string songName;
    int score = 0;
    int stars = 0;
    bool newBest = false;
};

// The card over the board at the end of a quick-play run: how it ended, the
// score counting up, the stars popping in, and a button to play again. Until
// the game's own result screen exists, this is what a run ends on. Built from
// the engine's widgets, so the renderer draws it like any screen.
class RunEndPanel {
  public:
    static constexpr int kStageOrder = 20;

    RunEndPanel(engine::GameContext& context, std::function<void()> onPlayAgain);
    ~RunEndPanel();
    RunEndPanel(const RunEndPanel&) = delete;
    RunEndPanel& operator=(const RunEndPanel&) = delete;

    void Show(const RunSummary& summary);
    void Hide();
    bool Visible() const { return root_.ActiveSelf(); }

  private:
    engine::GameContext& context_;
    engine::Widget root_;
    engine::Image dim_;
    engine::Widget card_;
    engine::Image cardFace_;
    engine::Label title_;
    engine::Label song_;
    std::array<std::unique_ptr<engine::Label>, 5> stars_;
    engine::Label score_;
    engine::Label best_;
    engine::Button playAgain_;
    engine::Label playAgainText_;
    engine::Label hint_;
};

// A line of text on a soft pill in the middle of the board: "Loading", "Paused".
class StatusBanner {
  public:
    static constexpr int kStageOrder = 19;

    explicit StatusBanner(engine::GameContext& context);
    ~StatusBanner();
    StatusBanner(const StatusBanner&) = delete;
    StatusBanner& operator=(const StatusBanner&) = delete;

    void Show(const std::string& text, const std::string& detail = {});
    void Hide();
    bool Visible() const { return root_.ActiveSelf(); }

  private:
    engine::GameContext& context_;
    engine::Widget root_;
    engine::Image pill_;
    engine::Label text_;
    engine::Label detail_;
};

}  // namespace vandor::keyfall::desktop
