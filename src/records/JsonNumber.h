#pragma once

// A number of a record document as both readers see it, and how it becomes a field: one rule
// for the text reader and the object form, so the two read every document alike.

#include <cstdint>

namespace vandor::keyfall {

// An integer when the text is one that fits 64 bits, otherwise the nearest double.
struct JsonNumber {
    enum class Kind { Signed, Unsigned, Real };
    Kind kind = Kind::Signed;
    std::int64_t whole = 0;
    std::uint64_t positive = 0;
    double real = 0.0;
};

// Each sets `out` when the number is one of the field's values and leaves it alone otherwise:
// an integer field takes integers in its range; a float field takes any number within float
// range, rounded from the double so that every float reads back from the text the record
// writer gives it; a double field takes any number. True when `out` was set.
bool StoreNumber(const JsonNumber& number, int& out);
bool StoreNumber(const JsonNumber& number, std::int64_t& out);
bool StoreNumber(const JsonNumber& number, float& out);
bool StoreNumber(const JsonNumber& number, double& out);

}  // namespace vandor::keyfall
