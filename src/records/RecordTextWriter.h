#pragma once

// Writes a record's compact JSON text straight from its field list: keys in list order, no
// spaces, enumerations as integers. A float field is written in its shortest form that reads
// back to the same float, a double field in its own; a number that is not finite is null.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/RecordFields.h"

namespace vandor::keyfall {

class RecordTextWriter {
  public:
    // The text goes after what `out` holds already.
    explicit RecordTextWriter(std::string& out) : out_(out) {}

    template <ListedRecord Record>
    void WriteObject(const Record& record) {
        Open();
        Write(record);
        Close();
    }

  private:
    // The most characters one number takes (the JSON library's own buffer size).
    static constexpr std::size_t kNumberRoom = 64;

    // The text is written through a cursor into `out`'s own storage, made as long as its
    // capacity, so a megabyte of small pieces costs no size check and call per piece.
    void Open();
    void Close();
    void Grow(std::size_t count);
    void Reserve(std::size_t count) {
        if (static_cast<std::size_t>(end_ - next_) < count) {
            Grow(count);
        }
    }
    void Put(char c) {
        Reserve(1);
        *next_++ = c;
    }
    void Put(std::string_view text) {
        Reserve(text.size());
        std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
    }

    template <ListedRecord Record>
    void WriteFields(const Record& record) {
        Put('{');
        bool first = true;
        auto visit = [&](const char* key, const auto& field) {
            const std::string_view name(key);
            Reserve(name.size() + 4);
            if (!first) {
                *next_++ = ',';
            }
            first = false;
            *next_++ = '"';
            std::memcpy(next_, name.data(), name.size());
            next_ += name.size();
            *next_++ = '"';
            *next_++ = ':';
            Write(field);
        };
        RecordFields<Record>::List(record, visit);
        Put('}');
    }

    void Write(int value) { WriteInteger(value); }
    void Write(std::int64_t value) { WriteInteger(value); }
    void Write(bool value) { Put(value ? std::string_view("true") : std::string_view("false")); }
    void Write(float value);
    void Write(double value);
    // Bytes that are not UTF-8 become U+FFFD.
    void Write(const std::string& value);

    template <typename Enum>
    requires std::is_enum_v<Enum>
    void Write(Enum value) { WriteInteger(static_cast<std::int64_t>(value)); }

    template <typename Item>
    void Write(const std::vector<Item>& items) {
        Put('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) {
                Put(',');
            }
            Write(items[i]);
        }
        Put(']');
    }

    template <ListedRecord Record>
    void Write(const std::shared_ptr<Record>& record) {
        if (record) {
            WriteFields(*record);
        } else if constexpr (record_fields::AlwaysPresent<Record>()) {
            WriteFields(Record{});
        } else {
            Put("null");
        }
    }

    template <ListedRecord Record>
    void Write(const Record& record) {
        WriteFields(record);
    }

    void WriteInteger(std::int64_t value);

    std::string& out_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace vandor::keyfall
