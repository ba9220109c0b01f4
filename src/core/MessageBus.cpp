/*
 * Keeps a list of handlers per message kind and delivers messages to them, either at once or
 * through a queue. Annouce appends to the queue, and the ProcessMessage routine, started by
 * Initialize, empties it frame by frame within a time budget. Both ways end in DispatchMessage,
 * which works on the lists directly and so does not need the queue to exist.
 */
#include "core/MessageBus.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace vandor::keyfall {

using engine::Log;

MessageBus::MessageBus(engine::GameContext& context) : context_(context) {
    listeners_.reserve(kKindCapacity);
}

MessageBus::~MessageBus() = default;

void MessageBus::Initialize() {
    if (IsInitialized()) {
        Log::Warning("The message bus was started already");
        return;
    }
    // The queue comes before the pump, which reads it without checking; its presence is also what
    // IsInitialized reports.
    normalMSGs_.emplace();
    timer_ = std::make_unique<engine::SchedulerInstance>(context_);
    timer_->Get().Start(ProcessMessage(), engine::FramePhase::Update);
}

void MessageBus::Subscribe(MessageBusType kind, MessageHandler handler) {
    // A handler made for any kind has no kind of its own and passes this test.
    if (handler.Kind() && *handler.Kind() != kind) {
        Log::Error("A handler for {} cannot subscribe to {}", MessageBusTypeName(*handler.Kind()),
                   MessageBusTypeName(kind));
        return;
    }
    auto& list = listeners_[kind];
    if (list.capacity() == 0) {
        list.reserve(kHandlerCapacity);
    }
    list.push_back(std::move(handler));
}

void MessageBus::Unsubscribe(MessageBusType kind, const MessageHandler& handler) {
    auto it = listeners_.find(kind);
    if (it == listeners_.end()) {
        return;
    }
    auto& list = it->second;
    // Equality goes by object and method for bound handlers, so one bound afresh with the same
    // pair is found here.
    auto found = std::find(list.begin(), list.end(), handler);
    if (found != list.end()) {
        list.erase(found);
    }
}

void MessageBus::Annouce(std::shared_ptr<const Message> message) {
    Instance().SendMessage(std::move(message), false);
}

void MessageBus::AnnouceHighPriorityMessage(std::shared_ptr<const Message> message) {
    if (message) {
        Instance().DispatchMessage(*message);
    }
}

void MessageBus::SendMessage(std::shared_ptr<const Message> message, bool immidiately) {
    if (!message) {
        return;
    }
    if (immidiately) {
        DispatchMessage(*message);
        return;
    }
    // There is no queue until Initialize has run. Immediate delivery has returned above and is not
    // affected.
    if (!normalMSGs_) {
        Log::Error("Message {} announced before the message bus started; dropped",
                   MessageBusTypeName(message->MessageType()));
        return;
    }
    normalMSGs_->push_back(std::move(message));
}

void MessageBus::DispatchMessage(const Message& message) {
    auto it = listeners_.find(message.MessageType());
    if (it == listeners_.end()) {
        return;
    }
    // This reference holds even if a handler subscribes to a new kind, as growing an unordered_map
    // does not move its elements.
    const auto& list = it->second;
    // Walked by index because a handler may subscribe to this same kind, and a growing vector
    // would invalidate iterators.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            continue;
        }
        // A copy: the handler may unsubscribe itself while it runs.
        const MessageHandler handler = list[i];
        try {
            handler(message);
        } catch (const std::exception& e) {
            Log::Error("Message handler for {} failed: {}",
                       MessageBusTypeName(message.MessageType()), e.what());
        } catch (...) {
            Log::Error("Message handler for {} failed with an unknown error",
                       MessageBusTypeName(message.MessageType()));
        }
    }
}

std::size_t MessageBus::HandlerCount(MessageBusType kind) const {
    auto it = listeners_.find(kind);
    return it == listeners_.end() ? 0 : it->second.size();
}

engine::Routine MessageBus::ProcessMessage() {
    const auto& clock = context_.Clock();
    // Puts off the first delivery until the frame after the start.
    co_await engine::NextFrame{};
    for (;;) {
        // The budget is counted from here. With handlers taking 10 ms per message, the tests see
        // 0, 10 and 20 ms against about 16.7, so two messages go out and the third waits.
        lastBreakTime_ = clock.RealtimeSinceStartup();
        // The budget is tested before each message, so every frame delivers at least one.
        while (!normalMSGs_->empty() &&
               clock.RealtimeSinceStartup() - lastBreakTime_ < MAX_FRAME_TIME) {
            // Taken out before delivery, so PendingCount leaves it out while its handlers run.
            // What they announce joins the back and may still go out in this pass if time is left.
            auto message = std::move(normalMSGs_->front());
            normalMSGs_->pop_front();
            DispatchMessage(*message);
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace vandor::keyfall
