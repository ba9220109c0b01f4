#pragma once

// Reads the song catalogue table: a header line of column names, then one song per line.
// Columns are found by name, so their order is free and extra columns are ignored.

#include <string_view>

#include "records/StoreDataModel.h"

namespace vandor::keyfall {

// Fills the four song lists of `storeData` from the table (its version is left alone).
// False, with storeData untouched, for an empty text or a header that lacks a column the
// songs need. A line with a field count other than the header's is logged as
// "WTFFFFFFFFFFFFFF" and skipped; so, with a warning, is a line whose number does not read
// or whose storeID cannot name a file (SaveBinarySongDataSystem::IsUsableName).
bool ParseStoreData(std::string_view csv, StoreDataModel& storeData);

}  // namespace vandor::keyfall
