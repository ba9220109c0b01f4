#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/Message.h"

namespace vandor::keyfall {

namespace message_handler_detail {

// One distinct address per member function, standing for it in comparisons.
// Never written; not const, so no linker option can fold two of them.
template <auto Method>
inline char methodTag = 0;

// What a handler member function takes: nothing or one parameter.
template <typename Method>
struct MemberTraits;
template <typename Class, typename Param>
struct MemberTraits<void (Class::*)(Param)> {
    using Parameter = std::remove_cvref_t<Param>;
    static constexpr bool kTakesOne = true;
};
template <typename Class, typename Param>
struct MemberTraits<void (Class::*)(Param) const> : MemberTraits<void (Class::*)(Param)> {};
template <typename Class>
struct MemberTraits<void (Class::*)()> {
    using Parameter = void;
    static constexpr bool kTakesOne = false;
};
template <typename Class>
struct MemberTraits<void (Class::*)() const> : MemberTraits<void (Class::*)()> {};

// Logs a typed handler's message that came without its payload.
void ReportMissingPayload(const Message& message);

// Calls `call` with what it takes: the message, nothing, or the kind's payload.
template <MessageBusType Kind, typename Call>
void Deliver(Call& call, const Message& message) {
    if constexpr (std::is_invocable_v<Call&, const Message&>) {
        call(message);
    } else if constexpr (std::is_invocable_v<Call&>) {
        call();
    } else {
        using Payload = PayloadOf<Kind>;
        if (const Payload* payload = message.DataAs<Payload>()) {
            call(*payload);
        } else {
            ReportMissingPayload(message);
        }
    }
}

}  // namespace message_handler_detail

// A member function that can handle kind Kind: it takes nothing, the Message,
// or exactly the payload type the kind carries.
template <MessageBusType Kind, auto Method>
concept MemberHandlerFor = requires {
    typename message_handler_detail::MemberTraits<decltype(Method)>::Parameter;
}
&&(!message_handler_detail::MemberTraits<decltype(Method)>::kTakesOne ||
   std::is_same_v<typename message_handler_detail::MemberTraits<decltype(Method)>::Parameter,
                  Message> ||
   (kCarriesPayload<Kind> &&
    std::is_same_v<typename message_handler_detail::MemberTraits<decltype(Method)>::Parameter,
                   PayloadOf<Kind>>));

// A member function that can handle any kind: it takes nothing or the Message.
template <auto Method>
concept MemberHandler = MemberHandlerFor<MessageBusType::NONE, Method>;

// A closure that can handle kind Kind: callable with nothing, the Message, or
// the kind's payload.
template <MessageBusType Kind, typename F>
concept ClosureHandlerFor = std::is_invocable_v<F&> || std::is_invocable_v<F&, const Message&> ||
    (kCarriesPayload<Kind>&& std::is_invocable_v<F&, const PayloadOf<Kind>&>);

// Something that takes a delivered message, comparable so that Unsubscribe
// finds it again: handlers bound to the same object and member function are
// equal, and so are copies of one closure handler; two closures made apart
// never are. An empty handler is skipped on delivery.
class MessageHandler {
  public:
    using Call = std::function<void(const Message&)>;

    MessageHandler() = default;
    // A closure taking the message, for any kind.
    explicit MessageHandler(Call call);

    // object.Method(const Message&) or object.Method(), for any kind.
    template <auto Method, typename T>
    requires MemberHandler<Method>
    static MessageHandler Bind(T& object) {
        return Member<Method>(object, Wrap<MessageBusType::NONE, Method>(object), std::nullopt);
    }

    // object.Method for one kind, taking its payload (or the Message, or nothing).
    template <MessageBusType Kind, auto Method, typename T>
    requires MemberHandlerFor<Kind, Method>
    static MessageHandler Bind(T& object) {
        return Member<Method>(object, Wrap<Kind, Method>(object), Kind);
    }

    // A closure for one kind, taking its payload (or the Message, or nothing).
    // Give its parameter a type: a generic closure cannot be checked.
    template <MessageBusType Kind, typename F>
    requires ClosureHandlerFor<Kind, F>
    static MessageHandler For(F call) {
        MessageHandler handler(Call([call = std::move(call)](const Message& message) mutable {
            message_handler_detail::Deliver<Kind>(call, message);
        }));
        handler.kind_ = Kind;
        return handler;
    }

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(const Message& message) const { (*call_)(message); }
    bool operator==(const MessageHandler& other) const;

    // The kind a typed handler was made for; none for a handler of any kind.
    std::optional<MessageBusType> Kind() const { return kind_; }

  private:
    template <MessageBusType Kind, auto Method, typename T>
    static Call Wrap(T& object) {
        using Traits = message_handler_detail::MemberTraits<decltype(Method)>;
        return [&object](const Message& message) {
            if constexpr (!Traits::kTakesOne) {
                (object.*Method)();
            } else if constexpr (std::is_same_v<typename Traits::Parameter, Message>) {
                (object.*Method)(message);
            } else {
                using Payload = PayloadOf<Kind>;
                if (const Payload* payload = message.DataAs<Payload>()) {
                    (object.*Method)(*payload);
                } else {
                    message_handler_detail::ReportMissingPayload(message);
                }
            }
        };
    }

    template <auto Method, typename T>
    static MessageHandler Member(T& object, Call call, std::optional<MessageBusType> kind) {
        MessageHandler handler(std::move(call));
        handler.object_ = &object;
        handler.method_ = &message_handler_detail::methodTag<Method>;
        handler.kind_ = kind;
        return handler;
    }

    // Shared by copies, so a closure handler is equal to its copies only.
    std::shared_ptr<const Call> call_;
    const void* object_ = nullptr;
    const void* method_ = nullptr;
    std::optional<MessageBusType> kind_;
};

}  // namespace vandor::keyfall
