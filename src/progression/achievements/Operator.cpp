/*
 * Turns the changes of one property into done and undone events for one condition. The constructor
 * subscribes to the property, OnValueChanged compares each announced value with the target, and an
 * event is raised only when the answer flips. The destructor unsubscribes, so the property must
 * outlive the operator.
 */
#include "progression/achievements/Operator.h"

#include "engine/core/Log.h"
#include "progression/achievements/Property.h"

namespace vandor::achievement {

using engine::Log;

Operator::Operator(const OperatorModel* data, Property* property) {
    if (data == nullptr) {
        Log::Info("Trying to initialize an Achievement Operator with null data. Skipping...");
        return;
    }
    data_ = *data;
    if (property == nullptr) {
        Log::Info("Trying to initialize an Achievement Operator with a null property. Skipping...");
        return;
    }
    // A trial call with zeros: only whether there is an answer matters, not whether it is true.
    // property_ is set after this check, so a rejected operator never subscribes and its
    // destructor has nothing to undo.
    if (!Meets(data_.expressionString, 0, 0).has_value()) {
        Log::Info(
            "Trying to initialize an Achievement Operator with an invalid expression string of " +
            data_.expressionString + ". Skipping...");
        return;
    }
    property_ = property;
    watchToken_ = property->OnValueChanged().Subscribe(
        [this](Property& changed) { OnValueChanged(changed.Value()); });
}

Operator::~Operator() {
    if (property_ != nullptr) {
        property_->OnValueChanged().Unsubscribe(watchToken_);
    }
}

// With a target of 10, "=" holds at 12, ">" fails at 10 and "<" holds at 9.
std::optional<bool> Operator::Meets(std::string_view expression, int value, int target) {
    if (expression == "=") {
        return value >= target;
    }
    if (expression == ">") {
        return value > target;
    }
    if (expression == "<") {
        return value < target;
    }
    return std::nullopt;
}

void Operator::OnValueChanged(int value) {
    currentValue_ = value;
    const bool done = Meets(data_.expressionString, value, data_.targetValue).value_or(false);
    if (done && !isCompleted_) {
        // The flag changes before the event is raised, so a listener that asks IsCompleted sees
        // the new state. For "=" with target 10, going from 9 to 10 raises done, 11 raises nothing
        // and 4 raises undone.
        isCompleted_ = true;
        onOperatorDone_.Raise(*this);
    } else if (!done && isCompleted_) {
        isCompleted_ = false;
        onOperatorUndone_.Raise(*this);
    }
}

engine::EventToken Operator::AddCallback(engine::Event<Operator&>& event, Callback callback) {
    if (!callback) {
        Log::Info(fmt::format(
            "You are trying to set call back for this Operator ({0}) as null, skipping...",
            data_.ID));
        return engine::EventToken::None;
    }
    // The limit applies to each event separately, so a solo operator can have one done and one
    // undone listener. Removing a listener frees its place.
    if (data_.isSoloUse && event.ListenerCount() > 0) {
        Log::Info(fmt::format(
            "You are trying to set another call back for a Solo Operator ({0}), skipping...",
            data_.ID));
        return engine::EventToken::None;
    }
    return event.Subscribe(std::move(callback));
}

engine::EventToken Operator::SetOperatorCompleteCallBack(Callback callback) {
    return AddCallback(onOperatorDone_, std::move(callback));
}

engine::EventToken Operator::SetOperatorUndoneCallback(Callback callback) {
    return AddCallback(onOperatorUndone_, std::move(callback));
}

void Operator::RemoveCallbacks(engine::EventToken done, engine::EventToken undone) {
    onOperatorDone_.Unsubscribe(done);
    onOperatorUndone_.Unsubscribe(undone);
}

}  // namespace vandor::achievement
