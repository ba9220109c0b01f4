/*
 * Stores the new value before raising the event, so listeners read the new one.
 */
#include "progression/achievements/Property.h"

namespace vandor::achievement {

void Property::SetValue(int value) {
    data_.currentValue = value;
    onValueChanged_.Raise(*this);
}

}  // namespace vandor::achievement
