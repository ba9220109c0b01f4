#include "records/RecordTextWriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

namespace vandor::keyfall {

namespace {

namespace dtoa = nlohmann::detail::dtoa_impl;

// Numbers are written in the JSON library's own shortest form. Not std::to_chars: it gives
// another text for one float in 240 (where two forms are equally near it takes the even one,
// and the library's is at times a digit longer), and files written before must stay as they
// were.
char* PutDouble(char* next, char* last, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(next, "null", 4);
        return next + 4;
    }
    return nlohmann::detail::to_chars(next, last, value);
}

dtoa::diyfp Normalized(dtoa::diyfp x) {
    const int shift = std::countl_zero(x.f);
    return {x.f << shift, x.e - shift};
}

// The library's shortest form of a float, to the byte: its digit generation, fed with the
// float's boundaries normalised by counting zeros where the library shifts a bit at a time
// (that loop was half of a tile cache's writing time).
char* PutFloat(char* next, float value) {
    if (!std::isfinite(value)) {
        std::memcpy(next, "null", 4);
        return next + 4;
    }
    if (std::signbit(value)) {
        *next++ = '-';
        value = -value;
    }
    if (value == 0.0f) {
        std::memcpy(next, "0.0", 3);
        return next + 3;
    }
    // value = f * 2^e, and the midpoints to its neighbours below and above.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);  // the browser build's library has no bit_cast
    const std::uint64_t biased = bits >> 23;
    const std::uint64_t fraction = bits & 0x7FFFFFu;
    const dtoa::diyfp exact =
        biased == 0 ? dtoa::diyfp(fraction, -149)
                    : dtoa::diyfp(fraction | 0x800000u, static_cast<int>(biased) - 150);
    // At a power of two the float below is half as far as the one above.
    const bool lowerIsCloser = fraction == 0 && biased > 1;
    const dtoa::diyfp above(2 * exact.f + 1, exact.e - 1);
    const dtoa::diyfp below = lowerIsCloser ? dtoa::diyfp(4 * exact.f - 1, exact.e - 2)
                                            : dtoa::diyfp(2 * exact.f - 1, exact.e - 1);
    const dtoa::diyfp upper = Normalized(above);
    const dtoa::diyfp lower(below.f << (below.e - upper.e), upper.e);
    int length = 0;
    int exponent = 0;
    dtoa::grisu2(next, length, exponent, lower, Normalized(exact), upper);
    return dtoa::format_buffer(next, length, exponent, -4, std::numeric_limits<float>::digits10);
}

}  // namespace

void RecordTextWriter::Open() {
    const std::size_t used = out_.size();
    out_.resize(out_.capacity());
    next_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

void RecordTextWriter::Close() {
    out_.resize(static_cast<std::size_t>(next_ - out_.data()));
    next_ = nullptr;
    end_ = nullptr;
}

void RecordTextWriter::Grow(std::size_t count) {
    const auto used = static_cast<std::size_t>(next_ - out_.data());
    out_.resize(std::max(out_.size() * 2, used + count));
    next_ = out_.data() + used;
    end_ = out_.data() + out_.size();
}

void RecordTextWriter::Write(float value) {
    Reserve(kNumberRoom);
    next_ = PutFloat(next_, value);
}

void RecordTextWriter::Write(double value) {
    Reserve(kNumberRoom);
    next_ = PutDouble(next_, next_ + kNumberRoom, value);
}

void RecordTextWriter::Write(const std::string& value) {
    Put(nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void RecordTextWriter::WriteInteger(std::int64_t value) {
    Reserve(kNumberRoom);
    next_ = std::to_chars(next_, next_ + kNumberRoom, value).ptr;
}

}  // namespace vandor::keyfall
