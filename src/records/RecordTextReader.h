#pragma once

// Reads a record's text straight into it, key by key from its field list, without building
// the object form first (a long song's bundle is a megabyte, read while the loading screen
// waits). A document gives the same record as through the object form; keys of no field,
// and values of another type, are checked and skipped.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/JsonNumber.h"
#include "records/JsonScanner.h"
#include "records/RecordFields.h"

namespace vandor::keyfall {

class RecordTextReader {
  public:
    // The most items of one list: more than any song's tiles or notes (SongLimits).
    static constexpr std::size_t kMaxListItems = std::size_t{1} << 21;

    explicit RecordTextReader(std::string_view text) : scan_(text) {}

    // Reads a whole document, which must be one object, into `record`.
    template <ListedRecord Record>
    bool ReadDocument(Record& record) {
        scan_.SkipByteOrderMark();
        scan_.SkipSpace();
        if (scan_.Peek() != '{') {
            return scan_.SkipValue() ? scan_.Fail("the document is not a JSON object") : false;
        }
        if (!ReadObject(record)) {
            return false;
        }
        scan_.SkipSpace();
        return scan_.AtEnd() || scan_.Fail("unexpected text after the document");
    }

    const std::string& Error() const { return scan_.Error(); }
    // Values of a known key that were of another type than the field, or a number out of its
    // range, and so left the field as it was.
    std::size_t Mismatches() const { return mismatches_; }

  private:
    template <ListedRecord Record>
    bool ReadObject(Record& record) {
        scan_.Advance();  // '{'
        scan_.SkipSpace();
        if (scan_.Consume('}')) {
            record_fields::FinishRead(record);
            return true;
        }
        std::string_view key;
        std::string escapedKey;
        // The fields read so far, one bit per place in the list; past 64 every key counts
        // as repeated, which reads the same, only slower.
        std::uint64_t seen = 0;
        // Keys mostly come in the list's order (this game writes them so): the field after
        // the last one read is tried first, the whole list only when that misses.
        int expected = 0;
        for (;;) {
            if (scan_.Peek() != '"') {
                return scan_.Fail("expected a key");
            }
            bool known = false;
            bool ok = true;
            int place = 0;
            int only = expected;
            // The expected key is first matched where it lies, as the text has it; only when
            // that misses is the key read (and decoded) and looked up in the whole list.
            bool keyRead = false;
            auto visit = [&](const char* name, auto& field) {
                if (!known && (only < 0 || place == only) &&
                    (keyRead ? key == std::string_view(name) : scan_.ConsumeKey(name))) {
                    known = true;
                    expected = place + 1;
                    // A repeated key: only its last value counts, as in the object form, even
                    // when that value is of the wrong type and reads as nothing.
                    const std::uint64_t bit = place < 64 ? std::uint64_t{1} << place : 0;
                    if (bit == 0 || (seen & bit) != 0) {
                        ResetField<Record>(field, place);
                    }
                    seen |= bit;
                    ok = (keyRead || ReadColon()) && ReadValue(field);
                }
                ++place;
            };
            RecordFields<Record>::List(record, visit);
            if (!known) {
                if (!scan_.ReadKey(key, escapedKey)) {
                    return scan_.Fail("expected a key");
                }
                if (!ReadColon()) {
                    return false;
                }
                keyRead = true;
                place = 0;
                only = -1;
                RecordFields<Record>::List(record, visit);
            }
            if (!ok || (!known && !scan_.SkipValue())) {
                return false;
            }
            scan_.SkipSpace();
            if (scan_.Consume(',')) {
                scan_.SkipSpace();
                continue;
            }
            if (scan_.Consume('}')) {
                record_fields::FinishRead(record);
                return true;
            }
            return scan_.Fail("expected ',' or '}'");
        }
    }

    // The ':' after a key, with the space around it.
    bool ReadColon() {
        scan_.SkipSpace();
        if (!scan_.Consume(':')) {
            return scan_.Fail("expected ':'");
        }
        scan_.SkipSpace();
        return true;
    }

    // Sets `field`, the one at `place` in Record's list, to a new record's value.
    template <ListedRecord Record, typename Field>
    static void ResetField(Field& field, int place) {
        const Record fresh{};
        int at = 0;
        auto visit = [&](const char*, const auto& value) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, Field>) {
                if (at == place) {
                    field = value;
                }
            }
            ++at;
        };
        RecordFields<Record>::List(fresh, visit);
    }

    template <typename Number>
    requires(std::is_arithmetic_v<Number> &&
             !std::is_same_v<Number, bool>) bool ReadValue(Number& out) {
        if (!scan_.StartsNumber()) {
            return Mismatch();
        }
        JsonNumber number;
        if (!scan_.ReadNumber(number)) {
            return false;
        }
        if (!StoreNumber(number, out)) {
            ++mismatches_;
        }
        return true;
    }

    bool ReadValue(bool& out) {
        if (scan_.Peek() == 't') {
            out = true;
            return scan_.ReadLiteral("true");
        }
        if (scan_.Peek() == 'f') {
            out = false;
            return scan_.ReadLiteral("false");
        }
        return Mismatch();
    }

    bool ReadValue(std::string& out) {
        return scan_.Peek() == '"' ? scan_.ReadString(out) : Mismatch();
    }

    template <typename Enum>
    requires std::is_enum_v<Enum>
    bool ReadValue(Enum& out) {
        int value = static_cast<int>(out);
        const bool ok = ReadValue(value);
        out = static_cast<Enum>(value);
        return ok;
    }

    // A list is replaced by the document's; an item of the wrong type reads as a new item.
    // A list longer than kMaxListItems fails the document: a few bytes an item would
    // otherwise take a hundred times their size in memory (a tile bundle of empty tiles).
    template <typename Item>
    bool ReadValue(std::vector<Item>& out) {
        if (scan_.Peek() != '[') {
            return Mismatch();
        }
        scan_.Advance();
        out.clear();
        scan_.SkipSpace();
        if (scan_.Consume(']')) {
            return true;
        }
        for (;;) {
            Item item{};
            if (!ReadValue(item)) {
                return false;
            }
            if (out.size() == kMaxListItems) {
                return scan_.Fail("a list has more items than a record may hold");
            }
            out.push_back(std::move(item));
            scan_.SkipSpace();
            if (scan_.Consume(',')) {
                scan_.SkipSpace();
                continue;
            }
            if (scan_.Consume(']')) {
                return true;
            }
            return scan_.Fail("expected ',' or ']'");
        }
    }

    template <ListedRecord Record>
    bool ReadValue(std::shared_ptr<Record>& out) {
        if constexpr (record_fields::AlwaysPresent<Record>()) {
            out = std::make_shared<Record>();
            return ReadValue(*out);
        } else {
            if (scan_.Peek() == 'n') {
                out.reset();
                return scan_.ReadLiteral("null");
            }
            if (scan_.Peek() == '{') {
                out = std::make_shared<Record>();
                return ReadObject(*out);
            }
            return Mismatch();
        }
    }

    template <ListedRecord Record>
    bool ReadValue(Record& out) {
        if (scan_.Peek() == '{') {
            return ReadObject(out);
        }
        if (!Mismatch()) {
            return false;
        }
        record_fields::FinishRead(out);
        return true;
    }

    // A value of another type than its field's, skipped.
    bool Mismatch() {
        ++mismatches_;
        return scan_.SkipValue();
    }

    JsonScanner scan_;
    std::size_t mismatches_ = 0;
};

}  // namespace vandor::keyfall
