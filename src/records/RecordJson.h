#pragma once

// Records as JSON text: one compact object per record, its keys from the record's field list
// (see RecordFields.h). Reading never throws: a key that is missing or holds a value of
// another type leaves the field as the record was created; keys of no field are ignored.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "records/RecordFields.h"
#include "records/RecordObject.h"
#include "records/RecordTextReader.h"
#include "records/RecordTextWriter.h"
#include "records/SongRecordFields.h"

namespace vandor::keyfall {

template <ListedRecord Record>
std::string WriteRecord(const Record& record) {
    std::string text;
    RecordTextWriter(text).WriteObject(record);
    return text;
}

// A new record with the document's keys read in; nothing when the text is not a JSON object,
// with the reason in `error` when given.
template <ListedRecord Record>
std::optional<Record> ReadRecord(std::string_view text, std::string* error = nullptr) {
    Record record{};
    RecordTextReader reader(text);
    if (!reader.ReadDocument(record)) {
        if (error != nullptr) {
            *error = reader.Error();
        }
        return std::nullopt;
    }
    return record;
}

// ReadRecord for a file that must be read whole or not at all (the player's record): a known
// key holding a value of another type, or a number out of its field's range, refuses the
// document, where ReadRecord would leave the field as created and so lose what it held.
template <ListedRecord Record>
std::optional<Record> ReadWholeRecord(std::string_view text, std::string* error = nullptr) {
    Record record{};
    RecordTextReader reader(text);
    const bool read = reader.ReadDocument(record);
    if (!read || reader.Mismatches() != 0) {
        if (error != nullptr) {
            *error = read ? "a value is of the wrong type or out of range" : reader.Error();
        }
        return std::nullopt;
    }
    return record;
}

// ReadRecord for generic code that finds it beside the record's type (the file store).
template <ListedRecord Record>
std::optional<Record> ReadRecord(std::string_view text, std::type_identity<Record> /*record*/,
                                 std::string* error) {
    return ReadRecord<Record>(text, error);
}

}  // namespace vandor::keyfall
