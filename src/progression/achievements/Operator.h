#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "progression/achievements/OperatorModel.h"

namespace vandor::achievement {

class Property;

// One condition watching one property: done while the property's last value meets the
// target ("=" at least, ">" above, "<" below). Becoming done or undone is announced; a
// solo operator takes one listener of each kind only.
class Operator {
  public:
    using Callback = std::function<void(Operator&)>;

    // Without data or property, or with an unknown expression, the operator is logged and
    // stays inert: it never watches anything and is never done.
    Operator(const OperatorModel* data, Property* property);
    ~Operator();
    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;

    // Whether `value` meets `target` under `expression`; none for an unknown expression.
    static std::optional<bool> Meets(std::string_view expression, int value, int target);

    const OperatorModel& Data() const { return data_; }
    const std::string& ID() const { return data_.ID; }
    const std::string& PropertyID() const { return data_.propertyID; }
    const std::string& Expression() const { return data_.expressionString; }
    int TargetValue() const { return data_.targetValue; }
    int CurrentValue() const { return currentValue_; }
    bool IsSoloUse() const { return data_.isSoloUse; }
    bool IsCompleted() const { return isCompleted_; }
    Property* WatchedProperty() const { return property_; }

    // A refused callback (null, or a second one on a solo operator) is logged and gets no
    // token.
    engine::EventToken SetOperatorCompleteCallBack(Callback callback);
    engine::EventToken SetOperatorUndoneCallback(Callback callback);
    void RemoveCallbacks(engine::EventToken done, engine::EventToken undone);

    // Not done any more, silently (a reset follows with the property's own change).
    void MarkUndone() { isCompleted_ = false; }

    engine::Event<Operator&>& OnOperatorDone() { return onOperatorDone_; }
    engine::Event<Operator&>& OnOperatorUndone() { return onOperatorUndone_; }

  private:
    void OnValueChanged(int value);
    engine::EventToken AddCallback(engine::Event<Operator&>& event, Callback callback);

    OperatorModel data_;
    Property* property_ = nullptr;
    engine::EventToken watchToken_ = engine::EventToken::None;
    int currentValue_ = 0;
    bool isCompleted_ = false;
    engine::Event<Operator&> onOperatorDone_;
    engine::Event<Operator&> onOperatorUndone_;
};

}  // namespace vandor::achievement
