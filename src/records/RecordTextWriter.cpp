#include "records/RecordTextWriter.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace vandor::keyfall {

namespace {

// The JSON library's own shortest form for the number's width.
template <typename Real>
void AppendReal(std::string& out, Real value) {
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace

void RecordTextWriter::Write(float value) {
    AppendReal(out_, value);
}

void RecordTextWriter::Write(double value) {
    AppendReal(out_, value);
}

void RecordTextWriter::Write(const std::string& value) {
    out_.append(
        nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void RecordTextWriter::WriteInteger(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace vandor::keyfall
