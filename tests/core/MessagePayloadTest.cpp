/*
 * Checks that a message kind and its payload type stay matched, first at compile time and then at
 * run time. The static_asserts probe templates and handler concepts, so a broken rule stops the
 * build before a test runs. The first tests build Message objects whose kind and data meet as
 * plain values, where a mismatch is refused with an error line. The delivery tests subscribe
 * handlers on a bus owned by a headless host, announce through static calls and step the host
 * before they look at the shared list of calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "core/MessageBus.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using backends::headless::HeadlessHost;
using engine::LogCapture;
using engine::LogLevel;

// What the compiler accepts. A kind's payload type is fixed: announcing,
// setting or handling another one does not build.
template <MessageBusType Kind, typename Payload>
constexpr bool kCanAnnounceWith = requires(Payload payload) {
    // The call is never run: an ill-formed one makes the constant false instead of breaking the
    // build. This works only while Annouce rejects a wrong payload in its declaration, as an error
    // inside its body would stop the compiler.
    MessageBus::Annouce<Kind>(payload);
};
template <MessageBusType Kind>
constexpr bool kCanAnnounceEmpty = requires {
    MessageBus::Annouce<Kind>();
};
template <MessageBusType Kind, typename Payload>
constexpr bool kCanSet = requires(TypedMessage<Kind>& message, Payload payload) {
    // TypedMessage refuses a wrong type at compile time, while Message::SetData, tested below,
    // takes any MessageData and reports a refusal through its result.
    message.SetData(payload);
};

static_assert(std::is_same_v<PayloadOf<MessageBusType::TimePlay>, int>);
static_assert(std::is_same_v<PayloadOf<MessageBusType::LanguageChanged>, std::string>);
static_assert(std::is_same_v<PayloadOf<MessageBusType::RewardVideoDiamond>, bool>);
// std::monostate marks a kind that carries nothing.
static_assert(std::is_same_v<PayloadOf<MessageBusType::DiamondChanged>, std::monostate>);

static_assert(kCanAnnounceWith<MessageBusType::TimePlay, int>);
static_assert(!kCanAnnounceWith<MessageBusType::TimePlay, std::string>);
static_assert(!kCanAnnounceWith<MessageBusType::LanguageChanged, int>);
// A kind without a payload refuses a value but accepts the empty call; DiamonChangeAtResult shows
// the reverse, as leaving out its payload does not build.
static_assert(!kCanAnnounceWith<MessageBusType::UserDataChanged, int>);
static_assert(kCanAnnounceEmpty<MessageBusType::UserDataChanged>);
static_assert(!kCanAnnounceEmpty<MessageBusType::DiamonChangeAtResult>);
static_assert(kCanSet<MessageBusType::TimeLifeCountDown, int>);
static_assert(!kCanSet<MessageBusType::TimeLifeCountDown, std::string>);
static_assert(!kCanSet<MessageBusType::GameDataChanged, int>);

// Supplies handler signatures for the concept checks. The bodies stay empty because the methods
// are named but never called.
struct Screen {
    void OnMinutes(int) {}
    void OnText(const std::string&) {}
    void OnFlag(bool) {}
    void OnMessage(const Message&) {}
    void OnNothing() {}
};

static_assert(MemberHandlerFor<MessageBusType::TimePlay, &Screen::OnMinutes>);
static_assert(MemberHandlerFor<MessageBusType::LanguageChanged, &Screen::OnText>);
static_assert(!MemberHandlerFor<MessageBusType::LanguageChanged, &Screen::OnMinutes>);
// The language would turn an int into a bool silently, so the concept has to compare the exact
// types.
static_assert(!MemberHandlerFor<MessageBusType::TimePlay, &Screen::OnFlag>);  // no conversions
static_assert(!MemberHandlerFor<MessageBusType::DiamondChanged, &Screen::OnMinutes>);
static_assert(MemberHandlerFor<MessageBusType::DiamondChanged, &Screen::OnNothing>);
static_assert(MemberHandler<&Screen::OnMessage>);
static_assert(!MemberHandler<&Screen::OnMinutes>);  // the payload needs the kind
static_assert(ClosureHandlerFor<MessageBusType::TimePlay, decltype([](int) {})>);
static_assert(!ClosureHandlerFor<MessageBusType::TimePlay, decltype([](const std::string&) {})>);

struct PayloadCase {
    MessageBusType kind;
    MessageData data;
    bool accepted;
};

// Sends each row through both run-time ways in, the constructor and SetData, which must agree on
// what is accepted.
TEST(MessagePayload, AMessageStoresOnlyThePayloadItsKindCarries) {
    const std::vector<PayloadCase> cases = {
        {MessageBusType::TimePlay, 3, true},
        {MessageBusType::TimePlay, std::string("3"), false},
        {MessageBusType::TimePlay, true, false},
        {MessageBusType::LanguageChanged, std::string("German"), true},
        {MessageBusType::LanguageChanged, 1, false},
        {MessageBusType::RewardVideoDiamond, true, true},
        {MessageBusType::OnSelectedOrUnselectedInviteFriend, FriendRecordRef{}, true},
        {MessageBusType::DiamondChanged, 14, false},
        {MessageBusType::NONE, std::string("x"), false},
        // Any kind may go without its payload.
        {MessageBusType::TimePlay, std::monostate{}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MessageBusTypeName(c.kind) + " with alternative " +
                     std::to_string(c.data.index()));
        // A fresh capture per row keeps an earlier refusal out of the check: the "German" row
        // expects no error, yet two TimePlay rows before it log one.
        LogCapture capture;
        const Message made(c.kind, c.data);
        EXPECT_EQ(made.MessageType(), c.kind);
        // A refused payload is not stored, so for DiamondChanged with 14 the message's data
        // differs from the row's.
        EXPECT_EQ(made.Data() == c.data, c.accepted);
        EXPECT_EQ(capture.Contains(LogLevel::Error, "the payload was dropped"), !c.accepted);

        // Starts without a payload, so the comparison after SetData shows whether the value was
        // really stored and not just reported as stored.
        Message later(c.kind);
        EXPECT_EQ(later.SetData(c.data), c.accepted);
        EXPECT_EQ(later.Data() == c.data, c.accepted);
    }
}

TEST(MessagePayload, ARefusedPayloadLeavesThePreviousOneAndNamesBothTypes) {
    LogCapture capture;
    Message message(MessageBusType::TimeLifeCountDown, 30);
    EXPECT_FALSE(message.SetData(std::string("thirty")));
    // ASSERT stops the test here on a null pointer, which the next line would dereference.
    ASSERT_NE(message.DataAs<int>(), nullptr);
    EXPECT_EQ(*message.DataAs<int>(), 30);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Error,
        "Message TimeLifeCountDown carries a number, not a text; the payload was dropped"));
}

TEST(MessagePayload, KindNamesForLogLines) {
    EXPECT_EQ(MessageBusTypeName(MessageBusType::Evt_Room_Chat), "Evt_Room_Chat");
    // A number without a name falls back to the enum's name with the number in brackets, which the
    // loop below uses to spot unnamed kinds.
    EXPECT_EQ(MessageBusTypeName(static_cast<MessageBusType>(19)), "MessageBusType(19)");

    // A log line must say which kind failed: every kind has a name of its own.
    std::set<std::string> names;
    // Starting at -1 lets a kind numbered 0 pass the strictly-greater check, which catches both
    // repeats and wrong order.
    std::int32_t previous = -1;
    for (const MessageBusType kind : kAllMessageBusTypes) {
        const auto number = static_cast<std::int32_t>(kind);
        const std::string name = MessageBusTypeName(kind);
        EXPECT_GT(number, previous) << name << " is listed twice or out of order";
        // rfind with position 0 can match only at the very start, so it returns 0 exactly when the
        // name begins with the fallback prefix.
        EXPECT_NE(name.rfind("MessageBusType(", 0), 0u) << number << " has no name";
        EXPECT_TRUE(names.insert(name).second) << name << " names two kinds";
        previous = number;
    }
}

// Builds the host first because the bus reference is taken from its context, and initializes the
// bus before a test subscribes.
struct PayloadDeliveryFixture : ::testing::Test {
    HeadlessHost host;
    MessageBus& bus = host.Context().Get<MessageBus>();
    std::vector<std::string> calls;

    PayloadDeliveryFixture() { bus.Initialize(); }
};

// Writes into the fixture's list, so member handlers and closures leave one common record whose
// order can be compared.
struct Menu {
    std::vector<std::string>& calls;
    void OnTimePlayChanged(int minutes) { calls.push_back("minutes " + std::to_string(minutes)); }
    void OnDiamondChanged() { calls.push_back("diamonds"); }
};

TEST_F(PayloadDeliveryFixture, TypedHandlersReceiveThePayload) {
    Menu menu{calls};
    bus.Subscribe<MessageBusType::TimePlay, &Menu::OnTimePlayChanged>(menu);
    bus.Subscribe<MessageBusType::DiamondChanged, &Menu::OnDiamondChanged>(menu);
    // The kind appears twice: For fixes the payload type of the closure, and Subscribe takes the
    // kind as a run-time value and compares the two.
    bus.Subscribe(MessageBusType::LanguageChanged,
                  MessageHandler::For<MessageBusType::LanguageChanged>(
                      [&](const std::string& language) { calls.push_back(language); }));
    MessageBus::Annouce<MessageBusType::TimePlay>(2);
    MessageBus::Annouce<MessageBusType::DiamondChanged>();
    // The literal is accepted for a std::string payload and reaches the closure as text.
    MessageBus::Annouce<MessageBusType::LanguageChanged>("Vietnamese");
    host.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"minutes 2", "diamonds", "Vietnamese"}));

    calls.clear();
    // No token is kept: kind, method and object together identify the subscription, so they must
    // match those given to Subscribe.
    bus.Unsubscribe<MessageBusType::TimePlay, &Menu::OnTimePlayChanged>(menu);
    MessageBus::Annouce<MessageBusType::TimePlay>(3);
    host.Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(PayloadDeliveryFixture, AMessageWithoutThePayloadSkipsTypedHandlersWithALogLine) {
    Menu menu{calls};
    bus.Subscribe<MessageBusType::TimePlay, &Menu::OnTimePlayChanged>(menu);
    // This handler takes the whole Message, so a missing payload does not keep it from running.
    bus.Subscribe(MessageBusType::TimePlay, MessageHandler([&](const Message& m) {
                      calls.push_back(m.HasData() ? "data" : "empty");
                  }));
    LogCapture capture;
    // Building the Message by hand gets past the compile-time check that Annouce<TimePlay>() would
    // fail.
    MessageBus::Annouce(Message(MessageBusType::TimePlay));
    host.Step();
    // "minutes 0" must not appear either: the typed handler is skipped, not called with a default
    // value.
    EXPECT_EQ(calls, (std::vector<std::string>{"empty"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "Message TimePlay came without its payload (a number); a handler "
                                 "that needs it was skipped"));
}

TEST_F(PayloadDeliveryFixture, AHandlerMadeForOneKindCannotSubscribeToAnother) {
    Menu menu{calls};
    LogCapture capture;
    // Bind fixes the handler to TimePlay, but the kind to subscribe to is a plain argument here,
    // so the mismatch can be found only at run time. The handler is then not added at all.
    bus.Subscribe(MessageBusType::TimeLifeCountDown,
                  MessageHandler::Bind<MessageBusType::TimePlay, &Menu::OnTimePlayChanged>(menu));
    EXPECT_EQ(bus.HandlerCount(MessageBusType::TimeLifeCountDown), 0u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "A handler for TimePlay cannot subscribe to TimeLifeCountDown"));
}

}  // namespace
}  // namespace vandor::keyfall
