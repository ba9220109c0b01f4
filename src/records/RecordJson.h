#pragma once

// JSON forms of the song, level, tile and catalogue records: one compact object per record,
// keys are the field names in declaration order, enumerations are integers, lists are arrays.
// Reading never throws: a key that is missing or of the wrong type leaves the field as the
// record was created (zero for these records).

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/LevelDataModel.h"
#include "records/NoteData.h"
#include "records/SongDataModel.h"
#include "records/SongTileData.h"
#include "records/StoreDataModel.h"
#include "records/TileData.h"

namespace vandor::keyfall {

// Numbers are held in single precision, so a float is written in its shortest form that
// reads back to the same 32-bit value.
using RecordJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                        std::int64_t, std::uint64_t, float>;

RecordJson ToJson(const NoteData& note);
RecordJson ToJson(const TileData& tile);
RecordJson ToJson(const SongDataModel& song);
RecordJson ToJson(const SongTileData& bundle);
RecordJson ToJson(const LevelDataModel& level);
RecordJson ToJson(const StoreDataModel& store);

// Each reads the keys `json` has into `out`. A bundle or level always ends with a song record.
void FromJson(const RecordJson& json, NoteData& out);
void FromJson(const RecordJson& json, TileData& out);
void FromJson(const RecordJson& json, SongDataModel& out);
void FromJson(const RecordJson& json, SongTileData& out);
void FromJson(const RecordJson& json, LevelDataModel& out);
// The group lists share the records of allSongs again when an equal one is there.
void FromJson(const RecordJson& json, StoreDataModel& out);

// Compact text. Non-ASCII text stays UTF-8; bytes that are not UTF-8 become U+FFFD instead
// of an error.
std::string DumpJson(const RecordJson& json);
// Nothing when the text is not JSON, with the reason in `error` when given.
std::optional<RecordJson> ParseJson(std::string_view text, std::string* error = nullptr);

template <typename Record>
std::string WriteRecord(const Record& record) {
    return DumpJson(ToJson(record));
}

// A fresh record with the document's keys read in; nothing when the text is not a JSON object.
template <typename Record>
std::optional<Record> ReadRecord(std::string_view text, std::string* error = nullptr) {
    std::optional<RecordJson> json = ParseJson(text, error);
    if (!json) {
        return std::nullopt;
    }
    if (!json->is_object()) {
        if (error != nullptr) {
            *error = "the document is not a JSON object";
        }
        return std::nullopt;
    }
    Record record{};
    FromJson(*json, record);
    return record;
}

// ReadRecord for generic code that finds it beside the record's type (the file store).
template <typename Record>
std::optional<Record> ReadRecord(std::string_view text, std::type_identity<Record> /*record*/,
                                 std::string* error) {
    return ReadRecord<Record>(text, error);
}

// The song, level, tile and catalogue records read and write their text directly, without
// building the object form first (a long song's bundle is a megabyte, read while the loading
// screen waits). Same text and same results as the object forms above.
template <>
std::string WriteRecord<NoteData>(const NoteData& record);
template <>
std::string WriteRecord<TileData>(const TileData& record);
template <>
std::string WriteRecord<SongDataModel>(const SongDataModel& record);
template <>
std::string WriteRecord<SongTileData>(const SongTileData& record);
template <>
std::string WriteRecord<LevelDataModel>(const LevelDataModel& record);
template <>
std::string WriteRecord<StoreDataModel>(const StoreDataModel& record);
template <>
std::optional<NoteData> ReadRecord<NoteData>(std::string_view text, std::string* error);
template <>
std::optional<TileData> ReadRecord<TileData>(std::string_view text, std::string* error);
template <>
std::optional<SongDataModel> ReadRecord<SongDataModel>(std::string_view text, std::string* error);
template <>
std::optional<SongTileData> ReadRecord<SongTileData>(std::string_view text, std::string* error);
template <>
std::optional<LevelDataModel> ReadRecord<LevelDataModel>(std::string_view text, std::string* error);
template <>
std::optional<StoreDataModel> ReadRecord<StoreDataModel>(std::string_view text, std::string* error);

// Building blocks for a record's ToJson/FromJson: a record lists its fields once, as
// visit("name", field) calls in declaration order, and these turn the list into both forms.
namespace record_json {

inline RecordJson Value(int value) {
    return value;
}
inline RecordJson Value(std::int64_t value) {
    return value;
}
inline RecordJson Value(float value) {
    return value;
}
inline RecordJson Value(bool value) {
    return value;
}
inline RecordJson Value(const std::string& value) {
    return value;
}
// An absent song is written as a song of zeros, so readers always find an object.
inline RecordJson Value(const std::shared_ptr<SongDataModel>& song) {
    return song ? ToJson(*song) : ToJson(SongDataModel{});
}

template <typename Enum>
requires std::is_enum_v<Enum> RecordJson Value(Enum value) {
    return static_cast<std::int64_t>(value);
}

template <typename Record>
requires std::is_class_v<Record> RecordJson Value(const Record& record) {
    return ToJson(record);
}

// Other shared records: null when absent.
template <typename Record>
RecordJson Value(const std::shared_ptr<Record>& record) {
    return record ? ToJson(*record) : RecordJson(nullptr);
}

template <typename Item>
RecordJson Value(const std::vector<Item>& items) {
    RecordJson array = RecordJson::array();
    array.get_ref<RecordJson::array_t&>().reserve(items.size());
    for (const auto& item : items) {
        array.push_back(Value(static_cast<const Item&>(item)));
    }
    return array;
}

inline RecordJson Value(const std::vector<bool>& items) {
    RecordJson array = RecordJson::array();
    for (bool item : items) {
        array.push_back(item);
    }
    return array;
}

// Read(json, out) sets `out` when `json` has the right type and leaves it alone otherwise.
inline void Read(const RecordJson& json, std::int64_t& out) {
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(INT64_MAX)) {
            out = static_cast<std::int64_t>(value);
        }
    } else if (json.is_number_integer()) {
        out = json.get<std::int64_t>();
    }
}

inline void Read(const RecordJson& json, int& out) {
    if (!json.is_number_integer()) {
        return;
    }
    std::int64_t wide = INT64_MIN;
    Read(json, wide);
    if (wide >= INT_MIN && wide <= INT_MAX) {
        out = static_cast<int>(wide);
    }
}

inline void Read(const RecordJson& json, float& out) {
    if (json.is_number()) {
        out = json.get<float>();
    }
}

inline void Read(const RecordJson& json, bool& out) {
    if (json.is_boolean()) {
        out = json.get<bool>();
    }
}

inline void Read(const RecordJson& json, std::string& out) {
    if (json.is_string()) {
        out = json.get_ref<const std::string&>();
    }
}

inline void Read(const RecordJson& json, std::shared_ptr<SongDataModel>& out) {
    out = std::make_shared<SongDataModel>();
    FromJson(json, *out);
}

template <typename Enum>
requires std::is_enum_v<Enum>
void Read(const RecordJson& json, Enum& out) {
    int value = static_cast<int>(out);
    Read(json, value);
    out = static_cast<Enum>(value);
}

template <typename Record>
requires std::is_class_v<Record>
void Read(const RecordJson& json, Record& out) {
    FromJson(json, out);
}

template <typename Record>
void Read(const RecordJson& json, std::shared_ptr<Record>& out) {
    if (json.is_null()) {
        out.reset();
    } else if (json.is_object()) {
        out = std::make_shared<Record>();
        FromJson(json, *out);
    }
}

// A list is replaced by the document's; an item of the wrong type reads as a new item.
template <typename Item>
void Read(const RecordJson& json, std::vector<Item>& out) {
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

inline void Read(const RecordJson& json, std::vector<bool>& out) {
    if (!json.is_array()) {
        return;
    }
    out.clear();
    for (const auto& element : json) {
        bool item = false;
        Read(element, item);
        out.push_back(item);
    }
}

// visit(name, field) for a record's fields, adding each to `out`.
class Writer {
  public:
    explicit Writer(RecordJson& out) : out_(out) {}
    template <typename Field>
    void operator()(const char* key, const Field& field) {
        out_.emplace(key, Value(field));
    }

  private:
    RecordJson& out_;
};

// visit(name, field) for a record's fields, reading each key `in` has.
class Reader {
  public:
    explicit Reader(const RecordJson& in) : in_(in) {}
    template <typename Field>
    void operator()(const char* key, Field& field) {
        const auto found = in_.find(key);
        if (found != in_.end()) {
            Read(*found, field);
        }
    }

  private:
    const RecordJson& in_;
};

// The JSON object of a record whose fields VisitFields(record, visit) lists.
template <typename Record, typename ListFields>
RecordJson Write(const Record& record, ListFields listFields) {
    RecordJson out = RecordJson::object();
    Writer writer(out);
    listFields(record, writer);
    return out;
}

// Reads an object into a record whose fields listFields(record, visit) lists; any other
// JSON value changes nothing.
template <typename Record, typename ListFields>
void ReadInto(const RecordJson& json, Record& record, ListFields listFields) {
    if (!json.is_object()) {
        return;
    }
    Reader reader(json);
    listFields(record, reader);
}

}  // namespace record_json

}  // namespace vandor::keyfall
