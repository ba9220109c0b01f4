#pragma once

#include <memory>
#include <utility>

#include "core/Message.h"

namespace vandor::keyfall {

// A long-lived message of one kind that its owner announces again and again,
// overwriting the payload just before each announcement. The payload's type is
// checked by the compiler. Announced copies are the same object, so every
// pending delivery sees the payload written last.
template <MessageBusType Kind>
class TypedMessage {
  public:
    TypedMessage() : message_(std::make_shared<Message>(Kind)) {}

    void SetData(PayloadOf<Kind> data) requires kCarriesPayload<Kind> {
        message_->SetData(MessageData(std::move(data)));
    }
    const PayloadOf<Kind>* Data() const { return message_->DataAs<PayloadOf<Kind>>(); }

    std::shared_ptr<const Message> Shared() const { return message_; }
    operator std::shared_ptr<const Message>() const { return message_; }

  private:
    std::shared_ptr<Message> message_;
};

}  // namespace vandor::keyfall
