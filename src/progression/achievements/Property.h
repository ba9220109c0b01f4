#pragma once

#include <string>

#include "engine/core/Event.h"
#include "progression/achievements/PropertyModel.h"

namespace vandor::achievement {

// A counter at run time: every write of its value is announced, changed or not, so the
// conditions on it look again.
class Property {
  public:
    explicit Property(PropertyModel data) : data_(std::move(data)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const PropertyModel& Data() const { return data_; }
    const std::string& ID() const { return data_.ID; }
    const std::string& Tag() const { return data_.tag; }
    int Value() const { return data_.currentValue; }
    void SetValue(int value);
    int InitialValue() const { return data_.initValue; }
    // Back to the initial value (announced like any write).
    void Reset() { SetValue(data_.initValue); }

    engine::Event<Property&>& OnValueChanged() { return onValueChanged_; }

  private:
    PropertyModel data_;
    engine::Event<Property&> onValueChanged_;
};

}  // namespace vandor::achievement
