#pragma once

// Reads a decimal number that covers the whole of [first, last): false when it does not, or
// when it lies out of a double's range. The standard library's own reader where it has one
// for floating point; the browser build's has not, and reads through strtod (whose locale
// there is always "C").

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace vandor::keyfall {

inline bool ReadDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
#else
    const std::string text(first, last);
    if (text.empty() || text.front() == ' ' || text.front() == '+') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno != ERANGE && end == text.c_str() + text.size();
#endif
}

}  // namespace vandor::keyfall
