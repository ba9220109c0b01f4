#pragma once

// The object form of a record: a JSON value with its field list's keys in list order, for
// code that wants the tree. Numbers are 64-bit integers or doubles, so every field keeps its
// exact value; a float field is held as its value widened to double, so DumpJson shows it
// at double width. Record text is written by WriteRecord and read by ReadRecord, which give
// the same records as these.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/JsonNumber.h"
#include "records/RecordFields.h"

namespace vandor::keyfall {

using RecordJson = nlohmann::ordered_json;

// Compact text. Non-ASCII text stays UTF-8; bytes that are not UTF-8 become U+FFFD instead
// of an error.
std::string DumpJson(const RecordJson& json);
// Nothing when the text is not JSON, with the reason in `error` when given.
std::optional<RecordJson> ParseJson(std::string_view text, std::string* error = nullptr);

namespace record_json {

// One JSON value per field type.
class ObjectWriter {
  public:
    template <ListedRecord Record>
    static RecordJson Object(const Record& record) {
        RecordJson out = RecordJson::object();
        auto visit = [&](const char* key, const auto& field) { out.emplace(key, Value(field)); };
        RecordFields<Record>::List(record, visit);
        return out;
    }

  private:
    static RecordJson Value(int value) { return value; }
    static RecordJson Value(std::int64_t value) { return value; }
    static RecordJson Value(float value) { return static_cast<double>(value); }
    static RecordJson Value(double value) { return value; }
    static RecordJson Value(bool value) { return value; }
    static RecordJson Value(const std::string& value) { return value; }

    template <typename Enum>
    requires std::is_enum_v<Enum>
    static RecordJson Value(Enum value) { return static_cast<std::int64_t>(value); }

    template <typename Item>
    static RecordJson Value(const std::vector<Item>& items) {
        RecordJson array = RecordJson::array();
        for (const auto& item : items) {
            array.push_back(Value(static_cast<const Item&>(item)));
        }
        return array;
    }

    template <ListedRecord Record>
    static RecordJson Value(const std::shared_ptr<Record>& record) {
        if (record) {
            return Object(*record);
        }
        if constexpr (record_fields::AlwaysPresent<Record>()) {
            return Object(Record{});
        } else {
            return nullptr;
        }
    }

    template <ListedRecord Record>
    static RecordJson Value(const Record& record) {
        return Object(record);
    }
};

// Sets each field from a value of its type and leaves it alone otherwise.
class ObjectReader {
  public:
    template <ListedRecord Record>
    static void Object(const RecordJson& json, Record& record) {
        if (json.is_object()) {
            auto visit = [&](const char* key, auto& field) {
                const auto found = json.find(key);
                if (found != json.end()) {
                    Read(*found, field);
                }
            };
            RecordFields<Record>::List(record, visit);
        }
        record_fields::FinishRead(record);
    }

  private:
    static bool AsNumber(const RecordJson& json, JsonNumber& number);

    template <typename Number>
    requires(std::is_arithmetic_v<Number> &&
             !std::is_same_v<Number, bool>) static void Read(const RecordJson& json, Number& out) {
        JsonNumber number;
        if (AsNumber(json, number)) {
            StoreNumber(number, out);
        }
    }

    static void Read(const RecordJson& json, bool& out) {
        if (json.is_boolean()) {
            out = json.get<bool>();
        }
    }

    static void Read(const RecordJson& json, std::string& out) {
        if (json.is_string()) {
            out = json.get_ref<const std::string&>();
        }
    }

    template <typename Enum>
    requires std::is_enum_v<Enum>
    static void Read(const RecordJson& json, Enum& out) {
        int value = static_cast<int>(out);
        Read(json, value);
        out = static_cast<Enum>(value);
    }

    template <typename Item>
    static void Read(const RecordJson& json, std::vector<Item>& out) {
        if (!json.is_array()) {
            return;
        }
        out.clear();
        out.reserve(json.size());
        for (const auto& element : json) {
            Item item{};
            Read(element, item);
            out.push_back(std::move(item));
        }
    }

    template <ListedRecord Record>
    static void Read(const RecordJson& json, std::shared_ptr<Record>& out) {
        if constexpr (record_fields::AlwaysPresent<Record>()) {
            out = std::make_shared<Record>();
            Object(json, *out);
        } else if (json.is_null()) {
            out.reset();
        } else if (json.is_object()) {
            out = std::make_shared<Record>();
            Object(json, *out);
        }
    }

    template <ListedRecord Record>
    static void Read(const RecordJson& json, Record& out) {
        Object(json, out);
    }
};

}  // namespace record_json

template <ListedRecord Record>
RecordJson ToJson(const Record& record) {
    return record_json::ObjectWriter::Object(record);
}

// Reads the keys `json` has into `out`; any value that is not an object only finishes the
// read (a bundle or level still ends with a song).
template <ListedRecord Record>
void FromJson(const RecordJson& json, Record& out) {
    record_json::ObjectReader::Object(json, out);
}

}  // namespace vandor::keyfall
