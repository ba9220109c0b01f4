/*
 * Subscribes listeners that write their name and the raised value into a shared list, so one
 * comparison shows who ran, in which order and with what. The tests cover plain order and leaving,
 * changes made by a listener while the event is being raised, and a listener that throws.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vandor::engine {
namespace {

struct EventFixture : ::testing::Test {
    Event<int> event;
    std::vector<std::string> calls;

    EventToken Record(std::string name) {
        return event.Subscribe(
            [this, name](int value) { calls.push_back(name + std::to_string(value)); });
    }
};

TEST_F(EventFixture, ListenersRunInSubscriptionOrderUntilTheyLeave) {
    const EventToken a = Record("a");
    Record("b");
    event.Raise(1);
    event.Unsubscribe(a);
    event.Unsubscribe(a);                 // twice: nothing more
    event.Unsubscribe(EventToken::None);  // never given out
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST_F(EventFixture, ChangesWhileRaisingTakeEffectAtOnceForLeavingAndNextTimeForJoining) {
    EventToken second = EventToken::None;
    EventToken self = EventToken::None;
    // The token exists only once Subscribe has returned, so the listener captures self by
    // reference and reads it later, during Raise.
    self = event.Subscribe([&](int value) {
        calls.push_back("first" + std::to_string(value));
        if (value == 1) {
            event.Unsubscribe(self);
            event.Unsubscribe(second);
            Record("late");
        }
    });
    second = Record("second");
    event.Raise(1);
    event.Raise(2);
    // The second listener is removed before its turn and misses value 1. The late one joins during
    // that raise and first hears value 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "late2"}));
}

TEST_F(EventFixture, AThrowingListenerLeavesTheEventUsable) {
    EventToken thrower = EventToken::None;
    thrower = event.Subscribe([&](int) {
        event.Unsubscribe(thrower);
        throw std::runtime_error("listener failed");
    });
    Record("kept");
    EXPECT_THROW(event.Raise(1), std::runtime_error);
    event.Raise(2);
    // The exception leaves Raise before the second listener's turn, so it only hears value 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"kept2"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

}  // namespace
}  // namespace vandor::engine
