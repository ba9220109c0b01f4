/*
 * Checks a payload against the kind of its message at run time, for callers that do not go through
 * the compile-time checked Make. Both the constructor and later changes pass through SetData, so a
 * mismatch is logged and dropped in one place.
 */
#include "core/Message.h"

#include "engine/core/Log.h"

namespace vandor::keyfall {

const char* PayloadDescription(std::size_t index) {
    switch (index) {
        case kPayloadIndex<std::monostate>:
            return "no payload";
        case kPayloadIndex<bool>:
            return "a flag";
        case kPayloadIndex<int>:
            return "a number";
        case kPayloadIndex<std::string>:
            return "a text";
        case kPayloadIndex<FriendRecordRef>:
            return "a friend";
        default:
            return "an unknown payload";
    }
}

Message::Message(MessageBusType kind, MessageData data) : messageType_(kind) {
    // The kind is already set by the initializer list, which SetData needs to look up the expected
    // type.
    SetData(std::move(data));
}

bool Message::SetData(MessageData data) {
    const std::size_t expected = PayloadIndex(messageType_);
    // Clearing is always allowed: any kind may go without its payload.
    if (data.index() != expected && !std::holds_alternative<std::monostate>(data)) {
        engine::Log::Error("Message {} carries {}, not {}; the payload was dropped",
                           MessageBusTypeName(messageType_), PayloadDescription(expected),
                           PayloadDescription(data.index()));
        return false;
    }
    // Reached with a fitting payload or an empty one, which clears what was there.
    data_ = std::move(data);
    return true;
}

}  // namespace vandor::keyfall
