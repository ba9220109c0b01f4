#pragma once

namespace vandor::backends::desktop {

// When the game loop's next logic frame and next drawing are due. Logic frames keep a
// fixed period of their own, far shorter than the display's, so a touch is read and its
// note started within a millisecond or two; drawing follows the display's rate and shows
// the latest state. After a stall (a slow draw, a dragged window) the logic frames
// missed run back to back, up to kMaxCatchUpSeconds of them; beyond that the schedule
// starts afresh and game time falls behind, as it would with a long frame.
class LoopSchedule {
  public:
    static constexpr double kMaxCatchUpSeconds = 0.1;

    // Rates in frames per second; a draw rate of 0 draws after every logic frame run.
    LoopSchedule(int logicHz, int drawHz, double start);

    int LogicHz() const { return logicHz_; }
    int DrawHz() const { return drawHz_; }
    double LogicPeriod() const { return logicPeriod_; }

    bool LogicDue(double now) const { return now >= nextLogic_; }
    // Takes the next due logic frame; returns the moment it stands for, which input
    // events are sorted by (an event after it waits for a later frame).
    double TakeLogicFrame(double now);
    bool DrawDue(double now) const;
    // Nothing drawn for kMaxCatchUpSeconds: drawn before more logic frames. Logic comes
    // first otherwise, so a machine too slow for both keeps game time and lets the
    // display's rate drop, down to this. The first draw is overdue once a logic frame ran.
    bool DrawOverdue(double now) const;
    // A draw finished at `now`.
    void DrawDone(double now);
    // The moment the next logic frame or draw is due.
    double NextWake() const;
    // Logic frames dropped after stalls.
    long long Dropped() const { return dropped_; }
    // The time the last TakeLogicFrame dropped (0 when it dropped none): a loop that need
    // not replay exactly hands it to that frame, so game time keeps up with real time.
    double LastDroppedSeconds() const { return lastDropped_; }

  private:
    int logicHz_;
    int drawHz_;
    double logicPeriod_;
    double drawPeriod_;
    double nextLogic_;
    double nextDraw_;
    double lastDraw_;
    bool ranSinceDraw_ = false;
    bool drawn_ = false;
    long long dropped_ = 0;
    double lastDropped_ = 0.0;
};

}  // namespace vandor::backends::desktop
