#include "records/JsonNumber.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "records/ReadDouble.h"

namespace vandor::keyfall {

namespace {

// Whether the text the record writer gives `candidate` reads as `value`.
bool ReadsAs(float candidate, double value) {
    char text[64];
    const char* end = nlohmann::detail::to_chars(text, text + sizeof text, candidate);
    double read = 0.0;
    ReadDouble(text, end, read);
    return read == value;
}

// The text was rounded to a double first, so a float's own shortest form can land exactly
// halfway between two floats (7.038531e-26 does), where rounding again would pick the wrong
// one. Halfway, the float whose shortest form reads as this double is the one the text
// named; otherwise the tie goes to even as usual.
float NearestFloat(double value) {
    const float nearest = static_cast<float>(value);
    if (static_cast<double>(nearest) == value) {
        return nearest;
    }
    // Within the normal floats, a double lies halfway between two of them exactly when the
    // 29 bits it has beyond a float's precision are 1000...0: anything else rounds one way.
    constexpr std::uint64_t kBeyondFloat = (std::uint64_t{1} << 29) - 1;
    constexpr std::uint64_t kHalfway = std::uint64_t{1} << 28;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);  // the browser build's library has no bit_cast
    if (std::fabs(value) >= static_cast<double>(FLT_MIN) && (bits & kBeyondFloat) != kHalfway) {
        return nearest;
    }
    const float other = std::nextafter(nearest, value > nearest ? INFINITY : -INFINITY);
    const bool halfway = (static_cast<double>(nearest) + static_cast<double>(other)) / 2 == value;
    return halfway && !ReadsAs(nearest, value) && ReadsAs(other, value) ? other : nearest;
}

}  // namespace

bool StoreNumber(const JsonNumber& number, std::int64_t& out) {
    if (number.kind == JsonNumber::Kind::Signed) {
        out = number.whole;
        return true;
    }
    if (number.kind == JsonNumber::Kind::Unsigned &&
        number.positive <= static_cast<std::uint64_t>(INT64_MAX)) {
        out = static_cast<std::int64_t>(number.positive);
        return true;
    }
    return false;
}

bool StoreNumber(const JsonNumber& number, int& out) {
    if (number.kind == JsonNumber::Kind::Real) {
        return false;
    }
    std::int64_t wide = INT64_MIN;
    if (StoreNumber(number, wide) && wide >= INT_MIN && wide <= INT_MAX) {
        out = static_cast<int>(wide);
        return true;
    }
    return false;
}

bool StoreNumber(const JsonNumber& number, double& out) {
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
    return true;
}

bool StoreNumber(const JsonNumber& number, float& out) {
    if (number.kind == JsonNumber::Kind::Signed) {
        out = static_cast<float>(number.whole);
        return true;
    }
    if (number.kind == JsonNumber::Kind::Unsigned) {
        out = static_cast<float>(number.positive);
        return true;
    }
    // Halfway between the largest float and the next power of two: from here on a number
    // rounds to infinity, which is not a value of the field.
    constexpr double beyondFloat = 0x1.ffffffp127;
    const double magnitude = std::fabs(number.real);
    if (magnitude <= static_cast<double>(FLT_MAX)) {
        out = NearestFloat(number.real);
    } else if (magnitude < beyondFloat) {
        out = number.real < 0.0 ? -FLT_MAX : FLT_MAX;
    } else {
        return false;
    }
    return true;
}

}  // namespace vandor::keyfall
