/*
 * Plays presses, moves and releases into a TouchTracker and checks the touches it reports in each
 * frame. BeginFrame opens a frame: it ages the phases, drops touches that were already reported as
 * ended or cancelled, and lets a held-back end come out. Events that follow it change what the
 * same frame reports, so the order of calls within a test is the thing being tested.
 */
#include "backends/common/TouchTracker.h"

#include <gtest/gtest.h>

namespace vandor::backends::desktop {
namespace {

using platform::TouchPhase;

// Copies the current touches in the order the tracker lists them, so a test can keep one frame's
// state while it moves on to the next.
std::vector<platform::Touch> Frame(const TouchTracker& tracker) {
    std::vector<platform::Touch> touches;
    for (int i = 0; i < tracker.TouchCount(); ++i) {
        touches.push_back(tracker.GetTouch(i));
    }
    return touches;
}

// frame:   1        2       3
// mouse:   down+up  -       -
// seen:    Began    Ended   (gone)
TEST(TouchTrackerTest, TapShorterThanAFrameStillBeginsThenEnds) {
    TouchTracker tracker;
    tracker.BeginFrame();
    tracker.Press(TouchSource::Mouse(), 10.0f, 20.0f);
    tracker.Release(TouchSource::Mouse(), 12.0f, 22.0f);
    auto first = Frame(tracker);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phase, TouchPhase::Began);
    // Still the press position: the release at 12, 22 is held back and shows only with the Ended
    // phase in the next frame.
    EXPECT_EQ(first[0].x, 10.0f);

    tracker.BeginFrame();
    auto second = Frame(tracker);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].phase, TouchPhase::Ended);
    EXPECT_EQ(second[0].x, 12.0f);
    EXPECT_EQ(second[0].y, 22.0f);

    tracker.BeginFrame();
    EXPECT_EQ(tracker.TouchCount(), 0);
}

TEST(TouchTrackerTest, HeldTouchIsStationaryUntilItMovesAndEndsWhereReleased) {
    TouchTracker tracker;
    const auto key = TouchSource::Key(7);
    tracker.BeginFrame();
    tracker.Press(key, 5.0f, 5.0f);
    tracker.Move(key, 6.0f, 6.0f);  // a move in the first frame keeps Began
    EXPECT_EQ(Frame(tracker)[0].phase, TouchPhase::Began);
    EXPECT_EQ(Frame(tracker)[0].x, 6.0f);
    tracker.BeginFrame();
    EXPECT_EQ(Frame(tracker)[0].phase, TouchPhase::Stationary);
    tracker.BeginFrame();
    tracker.Move(key, 9.0f, 3.0f);
    EXPECT_EQ(Frame(tracker)[0].phase, TouchPhase::Moved);
    tracker.BeginFrame();
    // No position is given, so the touch ends at its last known place, 9, 3. It was already
    // reported in earlier frames, so Ended shows at once instead of a frame later.
    tracker.Release(key);
    const auto ended = Frame(tracker);
    EXPECT_EQ(ended[0].phase, TouchPhase::Ended);
    EXPECT_EQ(ended[0].x, 9.0f);
    // The key counts as up from the release on, although its touch is still listed for this frame.
    EXPECT_FALSE(tracker.IsDown(key));
}

TEST(TouchTrackerTest, MouseIsFingerZeroAndOtherSourcesTakeTheLowestFreeId) {
    TouchTracker tracker;
    tracker.BeginFrame();
    tracker.Press(TouchSource::Finger(1, 100), 0.0f, 0.0f);
    tracker.Press(TouchSource::Mouse(), 0.0f, 0.0f);
    tracker.Press(TouchSource::Finger(1, 200), 0.0f, 0.0f);
    tracker.Press(TouchSource::Key(9), 0.0f, 0.0f);
    // The first finger gets 1 even though nothing is held yet, because 0 is kept for the mouse.
    EXPECT_EQ(tracker.FingerOf(TouchSource::Finger(1, 100)), 1);
    EXPECT_EQ(tracker.FingerOf(TouchSource::Mouse()), 0);
    EXPECT_EQ(tracker.FingerOf(TouchSource::Finger(1, 200)), 2);
    EXPECT_EQ(tracker.FingerOf(TouchSource::Key(9)), 3);
    // Reported in the order they came.
    const auto touches = Frame(tracker);
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0].fingerId, 1);
    EXPECT_EQ(touches[1].fingerId, 0);

    tracker.BeginFrame();
    tracker.Release(TouchSource::Finger(1, 100));
    // Release only marks the touch as ended; the id becomes free for other sources when the next
    // frame drops it.
    tracker.BeginFrame();  // finger 1 is gone now
    tracker.Press(TouchSource::Finger(2, 5), 0.0f, 0.0f);
    EXPECT_EQ(tracker.FingerOf(TouchSource::Finger(2, 5)), 1);
}

TEST(TouchTrackerTest, SecondPressAndUnknownReleasesAreIgnored) {
    TouchTracker tracker;
    tracker.BeginFrame();
    tracker.Release(TouchSource::Mouse(), 1.0f, 1.0f);
    tracker.Move(TouchSource::Mouse(), 1.0f, 1.0f);
    EXPECT_EQ(tracker.TouchCount(), 0);
    tracker.Press(TouchSource::Mouse(), 1.0f, 1.0f);
    tracker.Press(TouchSource::Mouse(), 2.0f, 2.0f);
    ASSERT_EQ(tracker.TouchCount(), 1);
    // The second press neither adds a touch nor moves the first one.
    EXPECT_EQ(tracker.GetTouch(0).x, 1.0f);
}

TEST(TouchTrackerTest, LosingFocusCancelsEveryTouch) {
    TouchTracker tracker;
    tracker.BeginFrame();
    tracker.Press(TouchSource::Mouse(), 1.0f, 1.0f);
    tracker.Press(TouchSource::Key(4), 1.0f, 1.0f);
    tracker.Release(TouchSource::Key(4), 1.0f, 1.0f);  // pending end is dropped too
    tracker.CancelAll();
    for (const auto& touch : Frame(tracker)) {
        EXPECT_EQ(touch.phase, TouchPhase::Canceled);
    }
    tracker.BeginFrame();
    EXPECT_EQ(tracker.TouchCount(), 0);
}

TEST(TouchTrackerTest, ReleaseAndPressInOneFrameReportBothTouches) {
    TouchTracker tracker;
    tracker.BeginFrame();
    tracker.Press(TouchSource::Mouse(), 1.0f, 1.0f);
    tracker.BeginFrame();
    tracker.Release(TouchSource::Mouse(), 1.0f, 1.0f);
    tracker.Press(TouchSource::Mouse(), 3.0f, 3.0f);
    const auto touches = Frame(tracker);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[1].phase, TouchPhase::Began);
    // The mouse is finger 0 in both touches, so within such a frame the id alone does not identify
    // a touch; the ended one comes first.
    EXPECT_EQ(touches[1].fingerId, 0);
}

}  // namespace
}  // namespace vandor::backends::desktop
