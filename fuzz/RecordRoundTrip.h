#pragma once

// The check of a stored record's reader, shared by the targets of each record: arbitrary
// text either is refused with a reason or reads as a record whose written text reads back
// to the same record (the save after a load keeps what the load found).

#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "records/RecordJson.h"

namespace vandor::fuzz {

template <typename Record>
void CheckRecordReader(std::string_view text) {
    std::string error;
    const auto record = keyfall::ReadRecord<Record>(text, &error);
    if (!record) {
        Require(!error.empty());
        return;
    }
    const std::string written = keyfall::WriteRecord(*record);
    const auto again = keyfall::ReadRecord<Record>(written);
    Require(again.has_value() && keyfall::WriteRecord(*again) == written);
}

}  // namespace vandor::fuzz
