#pragma once

// Splits comma-separated text (the song catalogue) into records of fields. A field in
// double quotes may hold commas and line feeds; "" inside quotes is one double quote;
// carriage returns are dropped everywhere.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vandor::utils {

class CSVReader {
  public:
    CSVReader() = delete;

    // The fields of one record. The list is reused for the next record: keep a copy.
    using LineReader = std::function<void(int lineIndex, const std::vector<std::string>& line)>;

    // Calls `lineReader` once per record, indices from 0. An empty line is one empty field;
    // a final line feed adds no empty record; a comma just before the end adds no field.
    static void LoadFromString(std::string_view fileContents, const LineReader& lineReader);
};

}  // namespace vandor::utils
