#pragma once

// Writes a record's compact JSON text straight from its field list: keys in list order, no
// spaces, enumerations as integers. A float field is written in its shortest form that reads
// back to the same float, a double field in its own; a number that is not finite is null.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "records/RecordFields.h"

namespace vandor::keyfall {

class RecordTextWriter {
  public:
    explicit RecordTextWriter(std::string& out) : out_(out) {}

    template <ListedRecord Record>
    void WriteObject(const Record& record) {
        out_.push_back('{');
        bool first = true;
        auto visit = [&](const char* key, const auto& field) {
            if (!first) {
                out_.push_back(',');
            }
            first = false;
            out_.push_back('"');
            out_.append(key);
            out_.append("\":");
            Write(field);
        };
        RecordFields<Record>::List(record, visit);
        out_.push_back('}');
    }

  private:
    void Write(int value) { WriteInteger(value); }
    void Write(std::int64_t value) { WriteInteger(value); }
    void Write(bool value) { out_.append(value ? "true" : "false"); }
    void Write(float value);
    void Write(double value);
    // Bytes that are not UTF-8 become U+FFFD.
    void Write(const std::string& value);

    template <typename Enum>
    requires std::is_enum_v<Enum>
    void Write(Enum value) { WriteInteger(static_cast<std::int64_t>(value)); }

    template <typename Item>
    void Write(const std::vector<Item>& items) {
        out_.push_back('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) {
                out_.push_back(',');
            }
            Write(items[i]);
        }
        out_.push_back(']');
    }

    template <ListedRecord Record>
    void Write(const std::shared_ptr<Record>& record) {
        if (record) {
            WriteObject(*record);
        } else if constexpr (record_fields::AlwaysPresent<Record>()) {
            WriteObject(Record{});
        } else {
            out_.append("null");
        }
    }

    template <ListedRecord Record>
    void Write(const Record& record) {
        WriteObject(record);
    }

    void WriteInteger(std::int64_t value);

    std::string& out_;
};

}  // namespace vandor::keyfall
