/*
 * Holds the parts of a handler that need no template: its construction from a closure, its
 * comparison and the missing payload report.
 */
#include "core/MessageHandler.h"

#include "engine/core/Log.h"

namespace vandor::keyfall {

void message_handler_detail::ReportMissingPayload(const Message& message) {
    engine::Log::Error(
        "Message {} came without its payload ({}); a handler that needs it was skipped",
        MessageBusTypeName(message.MessageType()),
        PayloadDescription(PayloadIndex(message.MessageType())));
}

// An empty function leaves call_ null, so the handler tests false and the bus skips it.
MessageHandler::MessageHandler(Call call)
    : call_(call ? std::make_shared<const Call>(std::move(call)) : nullptr) {}

bool MessageHandler::operator==(const MessageHandler& other) const {
    // Each Bind wraps a new call, so bound handlers must be compared by object and method.
    if (method_ != nullptr || other.method_ != nullptr) {
        return object_ == other.object_ && method_ == other.method_;
    }
    return call_ == other.call_;
}

}  // namespace vandor::keyfall
