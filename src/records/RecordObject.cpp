/*
 * Converts record trees to and from text with the JSON library, and sorts parsed numbers by kind
 * so that integers never pass through a double.
 */
#include "records/RecordObject.h"

namespace vandor::keyfall {

std::string DumpJson(const RecordJson& json) {
    // An indent of -1 keeps everything on one line, leaving the space unused.
    return json.dump(-1, ' ', false, RecordJson::error_handler_t::replace);
}

std::optional<RecordJson> ParseJson(std::string_view text, std::string* error) {
    try {
        return RecordJson::parse(text);
    } catch (const RecordJson::exception& failure) {
        if (error != nullptr) {
            *error = failure.what();
        }
        return std::nullopt;
    }
}

namespace record_json {

bool ObjectReader::AsNumber(const RecordJson& json, JsonNumber& number) {
    // Tested first because is_number_integer() also accepts unsigned values: in the other order
    // 18446744073709551615 would be read as -1.
    if (json.is_number_unsigned()) {
        number.kind = JsonNumber::Kind::Unsigned;
        number.positive = json.get<std::uint64_t>();
    } else if (json.is_number_integer()) {
        number.kind = JsonNumber::Kind::Signed;
        number.whole = json.get<std::int64_t>();
    } else if (json.is_number_float()) {
        number.kind = JsonNumber::Kind::Real;
        number.real = json.get<double>();
    } else {
        // Booleans, strings and null end here with `number` untouched, so Read keeps the field's
        // value.
        return false;
    }
    return true;
}

}  // namespace record_json

}  // namespace vandor::keyfall
