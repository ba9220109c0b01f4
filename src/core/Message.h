#pragma once

#include <memory>
#include <utility>

#include "core/MessageBusType.h"
#include "core/MessagePayload.h"

namespace vandor::keyfall {

// One message on the bus: a kind and an optional payload of the type the kind
// carries (MessagePayload.h). The kind is fixed when the message is made, so a
// payload that does not fit it can never be stored. Shared by reference: the
// bus queues the object itself, not a copy.
class Message {
  public:
    // Kind NONE, no data.
    Message() = default;
    // The kind only; the data stays empty until set.
    explicit Message(MessageBusType kind) : messageType_(kind) {}
    // A payload of another type than the kind carries is refused with a logged
    // error and the data stays empty.
    Message(MessageBusType kind, MessageData data);

    // A message whose payload type is checked by the compiler.
    template <MessageBusType Kind>
    requires kCarriesPayload<Kind>
    static std::shared_ptr<Message> Make(PayloadOf<Kind> data) {
        auto made = std::make_shared<Message>(Kind);
        made->data_ = std::move(data);
        return made;
    }

    MessageBusType MessageType() const { return messageType_; }
    const MessageData& Data() const { return data_; }
    bool HasData() const { return !std::holds_alternative<std::monostate>(data_); }

    // False, with a logged error and the data unchanged, when the payload is not
    // what this kind carries.
    bool SetData(MessageData data);
    void ClearData() { data_ = std::monostate{}; }

    // The payload when it is a T, else none.
    template <typename T>
    const T* DataAs() const {
        return std::get_if<T>(&data_);
    }

  private:
    MessageBusType messageType_ = MessageBusType::NONE;
    MessageData data_;
};

}  // namespace vandor::keyfall
