#include "records/JsonNumber.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace vandor::keyfall {

void StoreNumber(const JsonNumber& number, std::int64_t& out) {
    if (number.kind == JsonNumber::Kind::Signed) {
        out = number.whole;
    } else if (number.kind == JsonNumber::Kind::Unsigned &&
               number.positive <= static_cast<std::uint64_t>(INT64_MAX)) {
        out = static_cast<std::int64_t>(number.positive);
    }
}

void StoreNumber(const JsonNumber& number, int& out) {
    if (number.kind == JsonNumber::Kind::Real) {
        return;
    }
    std::int64_t wide = INT64_MIN;
    StoreNumber(number, wide);
    if (wide >= INT_MIN && wide <= INT_MAX) {
        out = static_cast<int>(wide);
    }
}

void StoreNumber(const JsonNumber& number, double& out) {
    switch (number.kind) {
        case JsonNumber::Kind::Signed:
            out = static_cast<double>(number.whole);
            break;
        case JsonNumber::Kind::Unsigned:
            out = static_cast<double>(number.positive);
            break;
        case JsonNumber::Kind::Real:
            out = number.real;
            break;
    }
}

void StoreNumber(const JsonNumber& number, float& out) {
    if (number.kind == JsonNumber::Kind::Signed) {
        out = static_cast<float>(number.whole);
        return;
    }
    if (number.kind == JsonNumber::Kind::Unsigned) {
        out = static_cast<float>(number.positive);
        return;
    }
    // Halfway between the largest float and the next power of two: from here on a number
    // rounds to infinity, which is not a value of the field.
    constexpr double beyondFloat = 0x1.ffffffp127;
    const double magnitude = std::fabs(number.real);
    if (magnitude <= static_cast<double>(FLT_MAX)) {
        out = static_cast<float>(number.real);
    } else if (magnitude < beyondFloat) {
        out = number.real < 0.0 ? -FLT_MAX : FLT_MAX;
    }
}

}  // namespace vandor::keyfall
