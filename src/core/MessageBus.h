#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/Message.h"
#include "core/MessageBusType.h"
#include "core/MessageHandler.h"
#include "core/TypedMessage.h"
#include "engine/core/GameContext.h"
#include "engine/core/Routine.h"
#include "engine/core/SchedulerInstance.h"

namespace vandor::keyfall {

// The game's publish/subscribe channel between components that do not hold each
// other. Announcements queue up and a pump on the bus's own scheduler delivers
// them on later frames, in announcement order, spending at most MAX_FRAME_TIME
// of real time per frame. A handler's failure is logged with the message kind;
// delivery goes on.
class MessageBus : public engine::Singleton<MessageBus> {
  public:
    // The delivery budget per frame: one sixtieth of a second.
    static constexpr float MAX_FRAME_TIME = 1.0f / 60.0f;
    static constexpr std::size_t kKindCapacity = 50;
    static constexpr std::size_t kHandlerCapacity = 20;

    explicit MessageBus(engine::GameContext& context);
    ~MessageBus();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    // Creates the queue and the bus's scheduler and starts the pump in the
    // per-frame update phase. Once; announcing before it drops the message.
    void Initialize();
    bool IsInitialized() const { return normalMSGs_.has_value(); }

    // Appends the handler to the kind's list (the same handler may be there
    // several times). A handler made for another kind is refused.
    void Subscribe(MessageBusType kind, MessageHandler handler);
    // Removes the first handler equal to this one; nothing when there is none.
    void Unsubscribe(MessageBusType kind, const MessageHandler& handler);

    // object.Method for kind Kind; Method takes the kind's payload, the Message or nothing.
    template <MessageBusType Kind, auto Method, typename T>
    void Subscribe(T& object) {
        Subscribe(Kind, MessageHandler::Bind<Kind, Method>(object));
    }
    template <MessageBusType Kind, auto Method, typename T>
    void Unsubscribe(T& object) {
        Unsubscribe(Kind, MessageHandler::Bind<Kind, Method>(object));
    }

    // Queues the message (the object itself) for delivery on a later frame.
    static void Annouce(std::shared_ptr<const Message> message);
    static void Annouce(Message message) { Annouce(std::make_shared<const Message>(message)); }
    // A new message of a kind that carries nothing, or of one with its payload.
    template <MessageBusType Kind>
    requires(!kCarriesPayload<Kind>) static void Annouce() {
        Annouce(std::make_shared<const Message>(Kind));
    }
    template <MessageBusType Kind>
    requires kCarriesPayload<Kind>
    static void Annouce(PayloadOf<Kind> data) { Annouce(Message::Make<Kind>(std::move(data))); }
    // Delivers at once, ahead of everything queued.
    static void AnnouceHighPriorityMessage(std::shared_ptr<const Message> message);

    // immidiately: deliver now; otherwise queue.
    void SendMessage(std::shared_ptr<const Message> message, bool immidiately);
    // Calls the kind's handlers in subscription order. The list's length is read
    // again before each handler, so one subscribed meanwhile is called in this
    // delivery, and removing one shifts the rest down (the one moving into the
    // current place is skipped this time).
    void DispatchMessage(const Message& message);

    std::size_t PendingCount() const { return normalMSGs_ ? normalMSGs_->size() : 0; }
    std::size_t HandlerCount(MessageBusType kind) const;
    // Real time at which the current frame's delivery began.
    float LastBreakTime() const { return lastBreakTime_; }

  private:
    engine::Routine ProcessMessage();

    engine::GameContext& context_;
    // Lists are created or appended to, never erased, so a list being walked
    // stays where it is while handlers subscribe to other kinds.
    std::unordered_map<MessageBusType, std::vector<MessageHandler>> listeners_;
    std::optional<std::deque<std::shared_ptr<const Message>>> normalMSGs_;
    float lastBreakTime_ = 0.0f;
    // Last: the pump ends before the queue and the lists go.
    std::unique_ptr<engine::SchedulerInstance> timer_;
};

}  // namespace vandor::keyfall
