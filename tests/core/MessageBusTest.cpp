/*
 * Checks how the message bus queues, orders and delivers messages. An announcement goes into a
 * queue that a pump empties during the host's step, within a budget of real time per frame;
 * dispatching directly or with high priority calls the handlers before returning. Most tests share
 * a fixture that starts the bus and a list of calls into which handlers write, so the order of
 * delivery can be compared as a whole. The lifecycle tests at the end do without the fixture,
 * since they need a bus that has not been started.
 */
#include "core/MessageBus.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CaseName.h"
#include "backends/headless/HeadlessHost.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;
using engine::LogCapture;
using engine::LogLevel;

struct BusFixture : ::testing::Test {
    HeadlessHost host;
    // The bus belongs to the host's context, so host has to be declared before this reference.
    MessageBus& bus = host.Context().Get<MessageBus>();
    std::vector<std::string> calls;

    // Starts the pump. Without it an announcement is logged as an error and dropped.
    BusFixture() { bus.Initialize(); }

    // A closure handler that writes `name` into `calls`.
    MessageHandler Recorder(std::string name) {
        // The closure takes its own copy of the name but writes through the fixture. Each call
        // makes a new closure, so two recorders with the same name are still different handlers.
        return MessageHandler([this, name](const Message&) { calls.push_back(name); });
    }
};

// Members with the shapes the game's components use.
struct Listener {
    // The fixture's list, shared by reference so that several listeners and recorders write into
    // one order.
    std::vector<std::string>& calls;
    void OnAny(const Message& message) {
        calls.push_back(MessageBusTypeName(message.MessageType()));
    }
    void OnPing() { calls.push_back("ping"); }
    void OnMinutes(int minutes) { calls.push_back("minutes " + std::to_string(minutes)); }
    void OnLanguage(const std::string& language) { calls.push_back("language " + language); }
};

TEST_F(BusFixture, AnnouncementsArriveOnALaterFrameInTheOrderTheyWereMade) {
    Listener listener{calls};
    bus.Subscribe(MessageBusType::LifeChanged, MessageHandler::Bind<&Listener::OnAny>(listener));
    bus.Subscribe(MessageBusType::DiamondChanged, MessageHandler::Bind<&Listener::OnAny>(listener));
    // Announced in the opposite order to the subscriptions, so the expected list shows that the
    // announcements decide the order.
    MessageBus::Annouce(Message(MessageBusType::DiamondChanged));
    MessageBus::Annouce<MessageBusType::LifeChanged>();
    EXPECT_TRUE(calls.empty());
    host.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"DiamondChanged", "LifeChanged"}));
    // A second step delivers nothing again: a message leaves the queue once it is delivered.
    host.Step();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(BusFixture, AMessageWithoutSubscribersIsDroppedQuietly) {
    LogCapture capture;
    MessageBus::Annouce<MessageBusType::LevelStart>();
    host.Step();
    // The message is taken out of the queue even though nobody wants it; it does not wait for a
    // later subscriber.
    EXPECT_EQ(bus.PendingCount(), 0u);
    EXPECT_TRUE(capture.Lines().empty());
}

// The pump runs with the frame's update routines: after the per-frame updates,
// before the late updates.
TEST_F(BusFixture, ThePumpDeliversInTheUpdatePhase) {
    auto& context = host.Context();
    bus.Subscribe(MessageBusType::UserDataChanged, Recorder("delivered"));
    context.AddUpdate([&] {
        calls.push_back("update");
        // The first step is frame 1. Its updates run before the pump, so this message still
        // arrives in the same frame.
        if (context.Clock().FrameCount() == 1) {
            MessageBus::Annouce<MessageBusType::UserDataChanged>();
        }
    });
    context.AddLateUpdate([&] {
        calls.push_back("late");
        // The late updates of frame 2 run after that frame's pump, so this message waits for frame
        // 3.
        if (context.Clock().FrameCount() == 2) {
            MessageBus::Annouce<MessageBusType::UserDataChanged>();
        }
    });
    host.StepFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "delivered", "late",  // frame 1
                                               "update", "late",               // 2: after the pump
                                               "update", "delivered", "late"}));
}

struct BudgetCase {
    const char* name;
    float handlerSeconds;  // real time each delivery takes
    int perFrame;          // deliveries in every full frame
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// bytes of the struct.
void PrintTo(const BudgetCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case gets a new fixture, and with it an empty queue and a clock at its start.
struct BudgetTest : BusFixture, ::testing::WithParamInterface<BudgetCase> {};

// 100 queued messages. The budget is tested before each message: with 5 ms per
// handler the fourth starts at 15 ms, the fifth would start at 20 ms >= 16.67 ms.
TEST_P(BudgetTest, ABacklogIsSpreadOverFramesInOrder) {
    const BudgetCase& c = GetParam();
    std::vector<int> delivered;
    bus.Subscribe(MessageBusType::TimePlay,
                  MessageHandler::For<MessageBusType::TimePlay>([&](int index) {
                      delivered.push_back(index);
                      // Moves the real-time clock from inside the handler, so a slow handler is
                      // imitated without waiting.
                      host.Clock().AddRealtime(c.handlerSeconds);
                  }));
    constexpr int kCount = 100;
    for (int i = 0; i < kCount; ++i) {
        MessageBus::Annouce<MessageBusType::TimePlay>(i);
    }
    std::vector<std::size_t> perFrame;
    // The slowest case needs 100 frames; the limit of 200 ends the loop if the pump stops
    // delivering.
    while (delivered.size() < kCount && perFrame.size() < 200) {
        const std::size_t before = delivered.size();
        host.Step();
        perFrame.push_back(delivered.size() - before);
    }
    const auto full = static_cast<std::size_t>(c.perFrame);
    // Rounds the division up: 100 messages at 4 a frame give (100 + 3) / 4 = 25 frames, and at 100
    // a frame 199 / 100 = 1.
    ASSERT_EQ(perFrame.size(), (kCount + full - 1) / full);
    // The last frame is left out because it may hold just the remainder.
    for (std::size_t frame = 0; frame + 1 < perFrame.size(); ++frame) {
        EXPECT_EQ(perFrame[frame], full) << "frame " << frame;
    }
    // The payload is the message's number, so this shows that none was lost, repeated or
    // overtaken.
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(delivered[static_cast<std::size_t>(i)], i);
    }
}

// With 16 ms handlers the second message starts at 16 ms, still under 16.67 ms, and the third
// would start at 32 ms, so two fit. With 40 ms handlers the first one is delivered and uses up the
// frame.
INSTANTIATE_TEST_SUITE_P(Bus, BudgetTest,
                         ::testing::Values(BudgetCase{"instant handlers", 0.0f, 100},
                                           BudgetCase{"5 ms handlers", 0.005f, 4},
                                           BudgetCase{"16 ms handlers", 0.016f, 2},
                                           BudgetCase{"handlers longer than the budget", 0.040f,
                                                      1}),
                         tests::NamedCase{});

TEST_F(BusFixture, MessagesAnnouncedDuringThePumpJoinTheSameQueue) {
    bus.Subscribe(MessageBusType::UserDataChanged, MessageHandler([&](const Message&) {
                      calls.push_back("user");
                      MessageBus::Annouce<MessageBusType::GameDataChanged>();
                  }));
    bus.Subscribe(MessageBusType::GameDataChanged, Recorder("game"));
    MessageBus::Annouce<MessageBusType::UserDataChanged>();
    // Stands in the queue ahead of the follow-up. It has no subscriber here, so it is dropped and
    // the follow-up is still reached in the same step.
    MessageBus::Annouce<MessageBusType::LifeChanged>();
    host.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"user", "game"}));

    // Out of budget, the follow-up waits for the next frame.
    calls.clear();
    // A second handler for the same kind, called after the one that announces the follow-up. Its
    // 20 ms use up the 16.67 ms budget before the pump looks at the next message.
    bus.Subscribe(MessageBusType::UserDataChanged,
                  MessageHandler([&](const Message&) { host.Clock().AddRealtime(0.02f); }));
    MessageBus::Annouce<MessageBusType::UserDataChanged>();
    host.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"user"}));
    host.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"user", "game"}));
}

// Changes to the list made by a handler while a message is delivered.
enum class Change { None, SubscribeD, UnsubscribeSelf, UnsubscribeLater };

// The two lists are the calls expected from two dispatches in a row: the first shows the effect of
// a change made during delivery, the second the list it leaves behind.
struct ReentrancyCase {
    const char* name;
    Change changeInA;  // made by A, the first handler, in the first delivery only
    std::vector<std::string> first;
    std::vector<std::string> second;
};

void PrintTo(const ReentrancyCase& c, std::ostream* os) {
    *os << c.name;
}

struct ReentrancyTest : BusFixture, ::testing::WithParamInterface<ReentrancyCase> {
    static constexpr auto kKind = MessageBusType::LanguageChanged;
    // Filled in by the test, because its closure needs the case's parameter. It is kept as a
    // member so that ChangeOnce can unsubscribe the same handler.
    MessageHandler a;
    MessageHandler b = Recorder("B");
    MessageHandler c = Recorder("C");
    bool changed = false;

    void ChangeOnce(Change change) {
        // std::exchange sets the flag and returns its old value, so just the first call gets past.
        // Otherwise the second dispatch would subscribe another D.
        if (std::exchange(changed, true)) {
            return;
        }
        switch (change) {
            case Change::None:
                break;
            case Change::SubscribeD:
                // The list grows from 3 to 4 while A runs, and as the length is read again, D is
                // reached in the same delivery.
                bus.Subscribe(kKind, Recorder("D"));
                break;
            case Change::UnsubscribeSelf:
                // A stands at place 0. Once it is gone the list is B, C, and delivery goes on at
                // place 1, which is now C.
                bus.Unsubscribe(kKind, a);
                break;
            case Change::UnsubscribeLater:
                // The list shrinks to A, B before place 2 is reached, so C is not called and
                // nothing else moves.
                bus.Unsubscribe(kKind, c);
                break;
        }
    }
};

TEST_P(ReentrancyTest, TheListLengthIsReadAgainBeforeEachHandler) {
    const ReentrancyCase& param = GetParam();
    // Capturing param by reference works because the parameter outlives the test body.
    a = MessageHandler([this, &param](const Message&) {
        calls.push_back("A");
        ChangeOnce(param.changeInA);
    });
    bus.Subscribe(kKind, a);
    bus.Subscribe(kKind, b);
    bus.Subscribe(kKind, c);
    const Message message(kKind, std::string("fr"));
    // Delivers straight to the handlers, without queue or step, so the budget plays no part here.
    bus.DispatchMessage(message);
    EXPECT_EQ(calls, param.first);
    calls.clear();
    bus.DispatchMessage(message);
    EXPECT_EQ(calls, param.second);
}

// A removed handler shifts the later ones down by one; the one moving into the
// current place is skipped this time.
INSTANTIATE_TEST_SUITE_P(
    Bus, ReentrancyTest,
    ::testing::Values(ReentrancyCase{"no change", Change::None, {"A", "B", "C"}, {"A", "B", "C"}},
                      ReentrancyCase{"one subscribed meanwhile is called now",
                                     Change::SubscribeD,
                                     {"A", "B", "C", "D"},
                                     {"A", "B", "C", "D"}},
                      ReentrancyCase{"removing itself skips the next",
                                     Change::UnsubscribeSelf,
                                     {"A", "C"},
                                     {"B", "C"}},
                      ReentrancyCase{"removing a later one skips only it",
                                     Change::UnsubscribeLater,
                                     {"A", "B"},
                                     {"A", "B"}}),
    tests::NamedCase{});

TEST_F(BusFixture, TheSameHandlerTwiceIsCalledTwiceAndOneUnsubscribeRemovesOne) {
    Listener listener{calls};
    const auto handler = MessageHandler::Bind<&Listener::OnPing>(listener);
    bus.Subscribe(MessageBusType::DiamondChanged, handler);
    // The bus does not merge equal handlers; each subscription is an entry of its own.
    bus.Subscribe(MessageBusType::DiamondChanged, handler);
    const Message message(MessageBusType::DiamondChanged);
    bus.DispatchMessage(message);
    EXPECT_EQ(calls.size(), 2u);

    // A handler bound anew to the same object and method is equal to the first.
    bus.Unsubscribe(MessageBusType::DiamondChanged,
                    MessageHandler::Bind<&Listener::OnPing>(listener));
    calls.clear();
    bus.DispatchMessage(message);
    EXPECT_EQ(calls.size(), 1u);

    // Another method or object is another handler.
    Listener other{calls};
    bus.Unsubscribe(MessageBusType::DiamondChanged,
                    MessageHandler::Bind<&Listener::OnAny>(listener));
    bus.Unsubscribe(MessageBusType::DiamondChanged, MessageHandler::Bind<&Listener::OnPing>(other));
    // Neither call matched: the first has the right object but another method, the second the
    // right method but another object.
    EXPECT_EQ(bus.HandlerCount(MessageBusType::DiamondChanged), 1u);
}

TEST_F(BusFixture, ClosureHandlersAreEqualOnlyToTheirCopies) {
    const MessageHandler first = Recorder("first");
    // Same code and same name, but a closure made separately, so it is a different handler.
    const MessageHandler sameCode = Recorder("first");
    const MessageHandler copy = first;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy, first);
    EXPECT_FALSE(sameCode == first);
    bus.Subscribe(MessageBusType::LifeChanged, first);
    // Removes nothing, as no equal handler is subscribed. To unsubscribe a closure, a caller has
    // to keep the handler or a copy of it.
    bus.Unsubscribe(MessageBusType::LifeChanged, sameCode);
    EXPECT_EQ(bus.HandlerCount(MessageBusType::LifeChanged), 1u);
    bus.Unsubscribe(MessageBusType::LifeChanged, copy);
    EXPECT_EQ(bus.HandlerCount(MessageBusType::LifeChanged), 0u);
}

TEST_F(BusFixture, UnsubscribingFromAKindNeverSubscribedDoesNothing) {
    Listener listener{calls};
    // The kind has no list yet, and asking to remove from it must leave the count at 0.
    bus.Unsubscribe(MessageBusType::XPChanged, MessageHandler::Bind<&Listener::OnPing>(listener));
    EXPECT_EQ(bus.HandlerCount(MessageBusType::XPChanged), 0u);
    bus.Subscribe<MessageBusType::XPChanged, &Listener::OnPing>(listener);
    bus.Unsubscribe<MessageBusType::XPChanged, &Listener::OnPing>(listener);
    // The handler is already gone, so a repeated unsubscribe changes nothing.
    bus.Unsubscribe<MessageBusType::XPChanged, &Listener::OnPing>(listener);
    EXPECT_EQ(bus.HandlerCount(MessageBusType::XPChanged), 0u);
}

TEST_F(BusFixture, AnEmptyHandlerIsSkipped) {
    // A default-constructed handler has nothing to call. Delivery passes over it and goes on to
    // the next.
    bus.Subscribe(MessageBusType::LifeChanged, MessageHandler{});
    bus.Subscribe(MessageBusType::LifeChanged, Recorder("after"));
    bus.DispatchMessage(Message(MessageBusType::LifeChanged));
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
}

TEST_F(BusFixture, AThrowingHandlerIsLoggedWithTheKindAndDeliveryGoesOn) {
    LogCapture capture;
    bus.Subscribe(MessageBusType::DiamondChanged, MessageHandler([&](const Message&) {
                      calls.push_back("throws");
                      throw std::runtime_error("no diamonds here");
                  }));
    bus.Subscribe(MessageBusType::DiamondChanged, Recorder("next handler"));
    // An int is not a std::exception and has no message to log, so this takes the path for unknown
    // exceptions.
    bus.Subscribe(MessageBusType::LifeChanged, MessageHandler([&](const Message&) { throw 42; }));
    bus.Subscribe(MessageBusType::LifeChanged, Recorder("life"));
    MessageBus::Annouce<MessageBusType::DiamondChanged>();
    MessageBus::Annouce<MessageBusType::LifeChanged>();
    host.Step();
    // A failure stops neither the other handlers of the same message nor the next message in the
    // queue.
    EXPECT_EQ(calls, (std::vector<std::string>{"throws", "next handler", "life"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "Message handler for DiamondChanged failed: no diamonds here"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "Message handler for LifeChanged failed with an unknown"));

    // The pump keeps running.
    calls.clear();
    // The handler that threw is still subscribed, so it is called and throws again.
    MessageBus::Annouce<MessageBusType::DiamondChanged>();
    host.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"throws", "next handler"}));
}

TEST_F(BusFixture, AReusedMessageAnnouncedTwiceCarriesTheLastPayloadBothTimes) {
    std::vector<int> seen;
    bus.Subscribe(MessageBusType::TimeLifeCountDown,
                  MessageHandler::For<MessageBusType::TimeLifeCountDown>(
                      [&](int secondsLeft) { seen.push_back(secondsLeft); }));
    TypedMessage<MessageBusType::TimeLifeCountDown> countdown;
    // Announcing does not take a snapshot of the payload. The queue holds 10 only until the next
    // SetData, and both entries then read 9. For separate values, announce separate messages, as
    // the budget test does with its numbers.
    countdown.SetData(10);
    MessageBus::Annouce(countdown);
    countdown.SetData(9);
    MessageBus::Annouce(countdown);
    host.Step();
    EXPECT_EQ(seen, (std::vector<int>{9, 9}));
}

TEST_F(BusFixture, AHighPriorityMessageIsDeliveredBeforeReturningAheadOfTheQueue) {
    bus.Subscribe(MessageBusType::LifeChanged, Recorder("queued"));
    bus.Subscribe(MessageBusType::DiamondChanged, Recorder("urgent"));
    // Queued first and still waiting while the two urgent messages below go past it.
    MessageBus::Annouce<MessageBusType::LifeChanged>();
    MessageBus::AnnouceHighPriorityMessage(
        std::make_shared<Message>(MessageBusType::DiamondChanged));
    EXPECT_EQ(calls, (std::vector<std::string>{"urgent"}));
    // The flag true asks SendMessage for the same immediate delivery.
    bus.SendMessage(std::make_shared<Message>(MessageBusType::DiamondChanged), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"urgent", "urgent"}));
    host.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"urgent", "urgent", "queued"}));
}

TEST(MessageBusLifecycle, AnnouncingBeforeTheStartIsLoggedAndDropped) {
    HeadlessHost host;
    auto& bus = MessageBus::Instance();
    int delivered = 0;
    // Subscribing works before the start, and the subscription is kept when the bus is initialized
    // later.
    bus.Subscribe(MessageBusType::LifeChanged,
                  MessageHandler([&](const Message&) { ++delivered; }));
    LogCapture capture;
    MessageBus::Annouce<MessageBusType::LifeChanged>();
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "Message LifeChanged announced before the message bus started"));
    // Delivery at once needs no queue.
    MessageBus::AnnouceHighPriorityMessage(std::make_shared<Message>(MessageBusType::LifeChanged));
    EXPECT_EQ(delivered, 1);

    bus.Initialize();
    // The second start gives a warning and changes nothing for the messages that follow.
    bus.Initialize();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "The message bus was started already"));
    MessageBus::Annouce<MessageBusType::LifeChanged>();
    host.StepFrames(3);
    // One delivery came from the high-priority call and one from the announcement after the start.
    EXPECT_EQ(delivered, 2);  // one pump, and the early message is gone
}

TEST(MessageBusLifecycle, TheBusGoesWithItsContextAndStopsPumping) {
    HeadlessHost host;
    int delivered = 0;
    {
        // The inner scope ends this reference together with the bus, which is destroyed below.
        auto& bus = host.Context().Get<MessageBus>();
        bus.Initialize();
        bus.Subscribe(MessageBusType::LifeChanged,
                      MessageHandler([&](const Message&) { ++delivered; }));
        MessageBus::Annouce<MessageBusType::LifeChanged>();
        // Destroys the bus while a message is still queued; the step that follows must neither
        // deliver it nor touch the old bus.
        host.Context().Destroy<MessageBus>();
    }
    host.Step();
    EXPECT_EQ(delivered, 0);
    // A fresh bus on the next access.
    EXPECT_FALSE(MessageBus::Instance().IsInitialized());
}

}  // namespace
}  // namespace vandor::keyfall
