/*
 * Turns note, tile, song, bundle, level and store records into JSON text and back, either directly
 * or by way of a RecordJson object. Each record has one field list, a functor that hands every key
 * and field to a visitor; the text writer, the text reader and the object form all go through the
 * same lists, so they agree on the keys. WriteRecord runs WriteText, and ReadRecord runs ReadText,
 * which starts from a fresh record, fills it with TextReader and ends with FinishRead. FinishRead
 * has to come last, since it fills in absent songs and ties the store's lists to allSongs.
 */
#include "records/RecordJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace vandor::keyfall {

namespace {

// The field lists, in declaration order: the key order of every file depends on them.
// Each works for a const record (writing) and a mutable one (reading).

struct NoteFields {
    // The calls must come in the same number and order for every record, whatever it holds:
    // ReadObject and ResetField identify a field by its place in this list.
    template <typename Note, typename Visit>
    void operator()(Note& note, Visit& visit) const {
        visit("timeAppear", note.timeAppear);
        visit("nodeID", note.nodeID);
        visit("duration", note.duration);
        visit("durationInTick", note.durationInTick);
        visit("tickAppear", note.tickAppear);
        visit("volume", note.volume);
    }
};

struct TileFields {
    template <typename Tile, typename Visit>
    void operator()(Tile& tile, Visit& visit) const {
        visit("notes", tile.notes);
        visit("type", tile.type);
        visit("subType", tile.subType);
        visit("soundDelay", tile.soundDelay);
        visit("startTime", tile.startTime);
        visit("startTimeInTicks", tile.startTimeInTicks);
        visit("durationInTicks", tile.durationInTicks);
        visit("duration", tile.duration);
        visit("score", tile.score);
    }
};

// Also the form of each song inside a bundle, a level or the store, so a key added here appears in
// all of those documents.
struct SongFields {
    template <typename Song, typename Visit>
    void operator()(Song& song, Visit& visit) const {
        visit("ID", song.ID);
        visit("name", song.name);
        visit("author", song.author);
        visit("songURL", song.songURL);
        visit("storeID", song.storeID);
        visit("version", song.version);
        visit("pricePrimary", song.pricePrimary);
        visit("starsToUnlock", song.starsToUnlock);
        visit("numNeedViewAd", song.numNeedViewAd);
        visit("maxBPM", song.maxBPM);
        visit("tickPerTile", song.tickPerTile);
        visit("speedModifier", song.speedModifier);
        visit("speedPerStar", song.speedPerStar);
        visit("type", song.type);
    }
};

// Keys are matched byte for byte on reading. Renaming one, even titledata, turns the value in
// existing files into an unknown key, which is skipped, and the field keeps its default.
struct BundleFields {
    template <typename Bundle, typename Visit>
    void operator()(Bundle& bundle, Visit& visit) const {
        visit("songDataModel", bundle.songDataModel);
        visit("titledata", bundle.titledata);
        visit("BPM", bundle.BPM);
        visit("tickPerQuarterNote", bundle.tickPerQuarterNote);
        visit("denominator", bundle.denominator);
    }
};

// Both tracks are lists of NoteData, so their items are written and read through NoteFields.
struct LevelFields {
    template <typename Level, typename Visit>
    void operator()(Level& level, Visit& visit) const {
        visit("songData", level.songData);
        visit("playbackData", level.playbackData);
        visit("noteData", level.noteData);
        visit("BPM", level.BPM);
        visit("tickPerQuarterNote", level.tickPerQuarterNote);
        visit("denominator", level.denominator);
    }
};

// The three lists that must share songs with allSongs come before it, so they can be tied to it
// only when the whole object has been read.
struct StoreFields {
    template <typename Store, typename Visit>
    void operator()(Store& store, Visit& visit) const {
        visit("version", store.version);
        visit("listAllSongs", store.listAllSongs);
        visit("listHotSongs", store.listHotSongs);
        visit("listNewSongs", store.listNewSongs);
        visit("allSongs", store.allSongs);
    }
};

// A document holds copies; the catalogue's lists must share allSongs' records again.
void ShareWithAllSongs(std::vector<SongRef>& group, const std::vector<SongRef>& allSongs) {
    // Songs are matched by value, and the first equal one wins; a song without an equal keeps its
    // own copy, and null entries match nothing. Each search starts from the front, so the time
    // grows with the product of the two sizes.
    for (SongRef& song : group) {
        const auto same = std::find_if(
            allSongs.begin(), allSongs.end(),
            [&](const SongRef& candidate) { return candidate && song && *candidate == *song; });
        if (same != allSongs.end()) {
            song = *same;
        }
    }
}

// After a text read this acts only when the key was absent, because ReadValue creates a song for
// any value, null included.
void EnsureSong(std::shared_ptr<SongDataModel>& song) {
    if (!song) {
        song = std::make_shared<SongDataModel>();
    }
}

// What a read does after the fields: the same for the object and the text forms.
void FinishRead(NoteData&) {}
// The empty overloads are needed because ReadText calls FinishRead for whatever record it reads.
// FromJson for notes, tiles and songs does not call it, so a step added to one of these needs a
// call there too. A record nested in another gets no call of its own.
void FinishRead(TileData&) {}
void FinishRead(SongDataModel&) {}
void FinishRead(SongTileData& bundle) {
    EnsureSong(bundle.songDataModel);
}
void FinishRead(LevelDataModel& level) {
    EnsureSong(level.songData);
}
// The order of the three calls does not matter, as none of them changes allSongs.
void FinishRead(StoreDataModel& store) {
    ShareWithAllSongs(store.listAllSongs, store.allSongs);
    ShareWithAllSongs(store.listHotSongs, store.allSongs);
    ShareWithAllSongs(store.listNewSongs, store.allSongs);
}

// Leads from a record type to its field list. The general template has no body, so using a record
// without a specialization stops the build instead of writing an empty object.
template <typename Record>
struct FieldsOf;
template <>
struct FieldsOf<NoteData> {
    using Type = NoteFields;
};
template <>
struct FieldsOf<TileData> {
    using Type = TileFields;
};
template <>
struct FieldsOf<SongDataModel> {
    using Type = SongFields;
};
template <>
struct FieldsOf<SongTileData> {
    using Type = BundleFields;
};
template <>
struct FieldsOf<LevelDataModel> {
    using Type = LevelFields;
};
template <>
struct FieldsOf<StoreDataModel> {
    using Type = StoreFields;
};

// Writes a record's text straight from its field list; the text equals DumpJson(ToJson(...)).
class TextWriter {
  public:
    // The writer appends to the string and keeps a reference to it, so the string must outlive the
    // writer and keeps what it already held.
    explicit TextWriter(std::string& out) : out_(out) {}

    // The field list drives the writing: for each field the visitor adds the key and calls the
    // Write overload for the field's type, which comes back here for a nested record. Every listed
    // field is written, default values too.
    template <typename Record>
    void WriteObject(const Record& record) {
        out_.push_back('{');
        bool first = true;
        auto visit = [&](const char* key, const auto& field) {
            if (!first) {
                out_.push_back(',');
            }
            first = false;
            // Keys are copied as they stand, without escaping, so a key in a field list must hold
            // no quote, backslash or control character.
            out_.push_back('"');
            out_.append(key);
            out_.append("\":");
            Write(field);
        };
        typename FieldsOf<Record>::Type{}(record, visit);
        out_.push_back('}');
    }

  private:
    void WriteInteger(std::int64_t value) {
        // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room for
        // any 64-bit integer and its result needs no check.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
    }

    void Write(int value) { WriteInteger(value); }
    void Write(std::int64_t value) { WriteInteger(value); }
    void Write(bool value) { out_.append(value ? "true" : "false"); }
    void Write(float value) {
        // The object form's own float writer, so both forms give the same text.
        if (!std::isfinite(value)) {
            // JSON has no infinity or NaN. On reading, null is skipped as a value of another type,
            // so a level whose BPM was NaN comes back with the default 0.
            out_.append("null");
            return;
        }
        char buffer[64];
        char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, static_cast<std::size_t>(end - buffer));
    }
    // Goes through DumpJson for the quotes, the escapes and the replacement of invalid UTF-8,
    // which TextReader would refuse when the document is read again.
    void Write(const std::string& value) { out_.append(DumpJson(RecordJson(value))); }
    // A null song is written as a new SongDataModel with all its keys, not as null, so the
    // difference between the two is lost in the text.
    void Write(const std::shared_ptr<SongDataModel>& song) {
        WriteObject(song ? *song : SongDataModel{});
    }

    // Writes the number even when it matches no enumerator, so a value read from a newer file goes
    // back out unchanged.
    template <typename Enum>
    requires std::is_enum_v<Enum>
    void Write(Enum value) { WriteInteger(static_cast<std::int64_t>(value)); }

    // Items are written in order by the overload for their type; an empty list gives [].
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

    // Takes the classes that the string, shared pointer and vector overloads do not: those are
    // better matches and win, which leaves the records that have a field list.
    template <typename Record>
    requires std::is_class_v<Record>
    void Write(const Record& record) { WriteObject(record); }

    std::string& out_;
};

// Reads a record's text straight into it, with the grammar of the object form's parser: a
// document it refuses is refused here too, and a document it reads gives the same record.
// Fields are read as their types; values of another type, and unknown keys, are checked
// and skipped without recursion.
class TextReader {
  public:
    // Only a view is kept, so the text must stay alive and unchanged while the reader is in use.
    // One reader reads one document, as pos_ is never set back.
    explicit TextReader(std::string_view text) : text_(text) {}

    // On failure the record may be partly filled; ReadText then drops it.
    template <typename Record>
    bool ReadDocument(Record& record) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            pos_ = 3;
        }
        SkipSpace();
        if (Peek() != '{') {
            // The value is checked in full before its type is complained about, so a broken text
            // reports where it is broken, while a well-formed [1,2] reports that it is not an
            // object.
            return SkipValue() ? Fail("the document is not a JSON object") : false;
        }
        if (!ReadObject(record)) {
            return false;
        }
        SkipSpace();
        // The object form's parser takes a NUL byte for the end of the text (a file padded
        // with zeros reads as its document); both readers must accept the same files.
        return pos_ == text_.size() || text_[pos_] == '\0' ||
               Fail("unexpected text after the document");
    }

    const std::string& Error() const { return error_; }

  private:
    // The kind tells which of the three members holds the number: a whole number with a minus sign
    // is Signed, one without is Unsigned, and one with a fraction or an exponent, or too long for
    // 64 bits, is Float. The form of the text decides, so 3.0 and 1e2 are Float and an integer
    // field does not take them.
    struct Number {
        enum class Kind { Signed, Unsigned, Float } kind = Kind::Signed;
        std::int64_t whole = 0;
        std::uint64_t positive = 0;
        float real = 0.0f;
    };

    // The cast to unsigned char keeps bytes from 0x80 up positive, so -1 can mean only the end of
    // the text.
    int Peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }

    // The first failure is the innermost and most exact one; callers that fail again on the way
    // out leave it as it is. Returning false lets a caller fail and return in one expression.
    bool Fail(const char* what) {
        if (error_.empty()) {
            error_ = std::string(what) + " at byte " + std::to_string(pos_);
        }
        return false;
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                break;
            }
            ++pos_;
        }
    }

    bool Consume(char c) {
        if (Peek() == static_cast<unsigned char>(c)) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Only the word itself is compared. In {"a":nullx} the null passes, and the x is refused where
    // a comma or a closing brace is expected.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) {
            return Fail("invalid literal");
        }
        pos_ += word.size();
        return true;
    }

    // Reads key by key: for each key the visitor goes through the record's whole list and reads
    // the value into the field whose name matches. Keys may come in any order, and a field whose
    // key is absent keeps the value it had. The cursor must be on the opening brace.
    template <typename Record>
    bool ReadObject(Record& record) {
        ++pos_;  // '{'
        SkipSpace();
        if (Consume('}')) {
            return true;
        }
        std::string key;
        // The fields read so far, one bit per place in the list (no record has 64 fields).
        std::uint64_t seen = 0;
        for (;;) {
            // After a comma a key is required, so {"a":1,} fails here. When ReadString fails, its
            // own reason is the one kept.
            if (Peek() != '"' || !ReadString(key)) {
                return Fail("expected a key");
            }
            SkipSpace();
            if (!Consume(':')) {
                return Fail("expected ':'");
            }
            SkipSpace();
            bool known = false;
            bool ok = true;
            int place = 0;
            auto visit = [&](const char* name, auto& field) {
                // Once a field has taken the value, the rest of the list is only counted: the
                // cursor has moved past the value and a second read would take the wrong text.
                if (!known && key == name) {
                    known = true;
                    // A repeated key: only its last value counts, as in the object form, even
                    // when that value is of the wrong type and reads as nothing.
                    const std::uint64_t bit = std::uint64_t{1} << place;
                    // With {"duration":1.5,"duration":"x"} the first value sets 1.5; the second
                    // sets the bit's field back to 0 and then skips the string, so the note ends
                    // with 0. Without the reset it would keep 1.5.
                    if ((seen & bit) != 0) {
                        ResetField<Record>(field, place);
                    }
                    seen |= bit;
                    ok = ReadValue(field);
                }
                ++place;
            };
            typename FieldsOf<Record>::Type{}(record, visit);
            // An unknown key's value is still checked in full, so a malformed one refuses the
            // document. SkipValue must not run after a known key, whose value has been read
            // already.
            if (!ok || (!known && !SkipValue())) {
                return false;
            }
            SkipSpace();
            if (Consume(',')) {
                SkipSpace();
                continue;
            }
            if (Consume('}')) {
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    // Sets `field`, the one at `place` in Record's list, to a fresh record's value.
    template <typename Record, typename Field>
    static void ResetField(Field& field, int place) {
        // Built only when a key is repeated, so the usual document does not pay for an extra
        // record.
        const Record fresh{};
        int at = 0;
        auto visit = [&](const char*, const auto& value) {
            // The visitor is compiled for every field of the list, and assigning between different
            // types would not compile. The type test lets only matching fields through, and the
            // place then picks the right one among them.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Field>) {
                if (at == place) {
                    field = value;
                }
            }
            ++at;
        };
        typename FieldsOf<Record>::Type{}(fresh, visit);
    }

    bool StartsNumber() const {
        const int c = Peek();
        return c == '-' || (c >= '0' && c <= '9');
    }

    // The rule for all the ReadValue overloads: false means malformed text and stops the read,
    // while a well-formed value of another type is skipped and returns true.
    bool ReadValue(int& out) {
        if (!StartsNumber()) {
            return SkipValue();
        }
        Number number;
        if (!ReadNumber(number)) {
            return false;
        }
        // A number outside int is read but not stored: 3000000000 in nodeID leaves the field as it
        // was, and the document still reads.
        if (number.kind == Number::Kind::Signed && number.whole >= INT_MIN &&
            number.whole <= INT_MAX) {
            out = static_cast<int>(number.whole);
        } else if (number.kind == Number::Kind::Unsigned && number.positive <= INT_MAX) {
            out = static_cast<int>(number.positive);
        }
        return true;
    }

    bool ReadValue(std::int64_t& out) {
        if (!StartsNumber()) {
            return SkipValue();
        }
        Number number;
        if (!ReadNumber(number)) {
            return false;
        }
        // The two kinds need separate tests because their ranges differ: 9223372036854775808 is a
        // valid Unsigned number but one more than INT64_MAX, so the field keeps its value.
        if (number.kind == Number::Kind::Signed) {
            out = number.whole;
        } else if (number.kind == Number::Kind::Unsigned &&
                   number.positive <= static_cast<std::uint64_t>(INT64_MAX)) {
            out = static_cast<std::int64_t>(number.positive);
        }
        return true;
    }

    bool ReadValue(float& out) {
        if (!StartsNumber()) {
            return SkipValue();
        }
        Number number;
        if (!ReadNumber(number)) {
            return false;
        }
        // A whole number is accepted for a float field and rounded when it has too many digits:
        // 16777217 becomes 16777216.
        switch (number.kind) {
            case Number::Kind::Signed:
                out = static_cast<float>(number.whole);
                break;
            case Number::Kind::Unsigned:
                out = static_cast<float>(number.positive);
                break;
            case Number::Kind::Float:
                out = number.real;
                break;
        }
        return true;
    }

    // The first letter decides which word must follow, so "tru" is an error and not a value to
    // skip. Numbers are skipped: 1 does not count as true.
    bool ReadValue(bool& out) {
        if (Peek() == 't') {
            out = true;
            return Literal("true");
        }
        if (Peek() == 'f') {
            out = false;
            return Literal("false");
        }
        return SkipValue();
    }

    bool ReadValue(std::string& out) { return Peek() == '"' ? ReadString(out) : SkipValue(); }

    // The new song is made before the value is looked at, so null or a number gives a default song
    // and never a null pointer. It also means that a repeated key starts afresh and does not mix
    // two songs.
    bool ReadValue(std::shared_ptr<SongDataModel>& out) {
        out = std::make_shared<SongDataModel>();
        return Peek() == '{' ? ReadObject(*out) : SkipValue();
    }

    template <typename Enum>
    requires std::is_enum_v<Enum>
    bool ReadValue(Enum& out) {
        // Starts from the present value, so a string or an out-of-range number leaves the field
        // unchanged. Any int is accepted, whether or not it has an enumerator, so code that
        // switches on the field must expect other values.
        int value = static_cast<int>(out);
        const bool ok = ReadValue(value);
        out = static_cast<Enum>(value);
        return ok;
    }

    // The old items go only when an array starts; a value of another type leaves the list alone.
    template <typename Item>
    bool ReadValue(std::vector<Item>& out) {
        if (Peek() != '[') {
            return SkipValue();
        }
        ++pos_;
        out.clear();
        SkipSpace();
        if (Consume(']')) {
            return true;
        }
        for (;;) {
            // Each item starts from its default, and an item of another type keeps its place with
            // that default: [1,"x",3] read as integers gives 1, 0, 3. Positions in the list
            // therefore stay those of the document.
            Item item{};
            if (!ReadValue(item)) {
                return false;
            }
            out.push_back(std::move(item));
            SkipSpace();
            if (Consume(',')) {
                SkipSpace();
                continue;
            }
            if (Consume(']')) {
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    // The recursion into ReadObject follows the nesting of the record types, not that of the
    // document, because anything that does not fit a field goes to SkipValue.
    template <typename Record>
    requires std::is_class_v<Record>
    bool ReadValue(Record& out) { return Peek() == '{' ? ReadObject(out) : SkipValue(); }

    // Any value, nested to any depth, without recursion.
    bool SkipValue() {
        // The stack replaces recursion. For [{"a":1},[]] it holds ']', then ']' and '}'; after 1
        // the '}' is popped, the comma follows under ']' and so asks for no key, the empty [] ends
        // at once, and the last ']' empties the stack.
        std::vector<char> open;  // the closing bracket of each open container
        for (;;) {
            SkipSpace();
            const int c = Peek();
            if (c == '{' || c == '[') {
                ++pos_;
                SkipSpace();
                const char close = c == '{' ? '}' : ']';
                if (!Consume(close)) {
                    open.push_back(close);
                    if (close == '}' && !SkipKey()) {
                        return false;
                    }
                    continue;  // the first value inside
                }
            } else if (!SkipScalar()) {
                return false;
            }
            // A value has ended: close what it ends, or go on to the next value.
            for (;;) {
                // Tested before any space is skipped, so white space after the whole value is left
                // to the caller.
                if (open.empty()) {
                    return true;
                }
                SkipSpace();
                // The top of the stack tells what follows a comma: a key and a value in an object,
                // only a value in an array. A closing bracket of the wrong sort, as in [1},
                // matches neither test below and fails.
                if (Consume(',')) {
                    if (open.back() == '}' && !SkipKey()) {
                        return false;
                    }
                    break;
                }
                if (!Consume(open.back())) {
                    return Fail("expected ',' or a closing bracket");
                }
                open.pop_back();
            }
        }
    }

    // Leaves the cursor just after the colon; SkipValue skips the space before the value on its
    // next turn.
    bool SkipKey() {
        SkipSpace();
        std::string ignored;
        if (Peek() != '"' || !ReadString(ignored)) {
            return Fail("expected a key");
        }
        SkipSpace();
        return Consume(':') || Fail("expected ':'");
    }

    // Skipped values obey the same grammar as stored ones, so whether a key is known has no effect
    // on which documents are refused.
    bool SkipScalar() {
        switch (Peek()) {
            case '"': {
                std::string ignored;
                return ReadString(ignored);
            }
            case 't':
                return Literal("true");
            case 'f':
                return Literal("false");
            case 'n':
                return Literal("null");
            default: {
                Number ignored;
                return StartsNumber() ? ReadNumber(ignored) : Fail("expected a value");
            }
        }
    }

    bool Digits() {
        const std::size_t start = pos_;
        while (Peek() >= '0' && Peek() <= '9') {
            ++pos_;
        }
        return pos_ > start;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?; integers that fit 64 bits stay whole,
    // and a number too large for a float is an error, as in the object form's parser.
    bool ReadNumber(Number& number) {
        const std::size_t start = pos_;
        Consume('-');
        // After a leading 0 no further digit is taken: 01 reads as 0, and the 1 is then refused by
        // whoever expects a comma, a bracket or the end.
        if (Consume('0')) {
            // no leading zeros
        } else if (!(Peek() >= '1' && Peek() <= '9') || !Digits()) {
            return Fail("invalid number");
        }
        bool whole = true;
        if (Consume('.')) {
            whole = false;
            if (!Digits()) {
                return Fail("invalid number");
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            whole = false;
            // At most one sign is taken; in 1e+-5 the '-' is left and Digits fails on it.
            if (!Consume('+')) {
                Consume('-');
            }
            if (!Digits()) {
                return Fail("invalid number");
            }
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        if (whole) {
            // from_chars fails here only when the integer does not fit, as its form has been
            // checked above; such a number goes on as a float. -0 is a whole number and loses its
            // sign, while -0.0 keeps it.
            if (*first == '-') {
                if (std::from_chars(first, last, number.whole).ec == std::errc()) {
                    number.kind = Number::Kind::Signed;
                    return true;
                }
            } else if (std::from_chars(first, last, number.positive).ec == std::errc()) {
                number.kind = Number::Kind::Unsigned;
                return true;
            }
        }
        number.kind = Number::Kind::Float;
        if (std::from_chars(first, last, number.real).ec != std::errc()) {
            // Out of float range: take what strtof makes of it (zero or a subnormal).
            number.real = std::strtof(std::string(first, last).c_str(), nullptr);
        }
        // 1e39 passes float range, becomes infinity and refuses the document, even under an
        // unknown key. 1e-50 becomes zero and is accepted.
        return std::isfinite(number.real) || Fail("number overflow");
    }

    // The length is tested first, so the loop can index the text without a check of its own. On a
    // wrong digit the cursor stays part of the way in, which does no harm because the read ends
    // there.
    bool Hex4(std::uint32_t& unit) {
        if (pos_ + 4 > text_.size()) {
            return false;
        }
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            unit <<= 4;
            if (c >= '0' && c <= '9') {
                unit |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                unit |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                unit |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // Only Escape calls this, with surrogates already joined or refused, so the code is a valid
    // one up to 0x10FFFF. For example 0xE9 takes two bytes, C3 A9, and 0x1F600 takes four, F0 9F
    // 98 80.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    bool Escape(std::string& out) {
        const int c = Peek();
        ++pos_;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out.push_back(static_cast<char>(c));
                return true;
            case 'b':
                out.push_back('\b');
                return true;
            case 'f':
                out.push_back('\f');
                return true;
            case 'n':
                out.push_back('\n');
                return true;
            case 'r':
                out.push_back('\r');
                return true;
            case 't':
                out.push_back('\t');
                return true;
            case 'u':
                break;
            default:
                return Fail("invalid escape");
        }
        std::uint32_t unit = 0;
        if (!Hex4(unit)) {
            return Fail("invalid \\u escape");
        }
        // A low half is meaningful only after a high half, which takes its partner itself a few
        // steps further on, so one met here stands alone.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return Fail("lone low surrogate");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = 0;
            // The tests run from left to right and each moves the cursor: backslash, u, four
            // digits, then the range. A high half followed by plain text, or by another high half,
            // fails.
            if (!Consume('\\') || !Consume('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return Fail("surrogate without its pair");
            }
            // For D834 DD1E, 0x34 << 10 is 0xD000 and the low half adds 0x11E, so with 0x10000 the
            // code is 0x1D11E.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
        return true;
    }

    // One well-formed UTF-8 sequence after its lead byte (no overlong forms, no surrogates).
    bool Utf8Tail(int lead) {
        // The lead byte sets how many bytes must follow and the range of the first. E2 82 AC
        // passes with two; C0 80, an overlong form, fails because C0 is in no range, as does a
        // continuation byte in lead position.
        int count = 0;
        int low = 0x80;
        int high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
        } else if (lead == 0xE0) {
            count = 2;
            low = 0xA0;
        } else if (lead == 0xED) {
            count = 2;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            count = 2;
        } else if (lead == 0xF0) {
            count = 3;
            low = 0x90;
        } else if (lead == 0xF4) {
            count = 3;
            high = 0x8F;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            count = 3;
        } else {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const int c = Peek();
            if (c < low || c > high) {
                return false;
            }
            ++pos_;
            // The narrower range applies to the byte right after the lead; the others may be
            // anything from 80 to BF.
            low = 0x80;
            high = 0xBF;
        }
        return true;
    }

    // The cursor must be on the opening quote. The loop alternates between copying a run of plain
    // bytes and handling the one byte that ended it, until the closing quote. The target is
    // cleared at the start, so a failed read does not leave the old text.
    bool ReadString(std::string& out) {
        ++pos_;  // '"'
        out.clear();
        for (;;) {
            const std::size_t run = pos_;
            while (pos_ < text_.size()) {
                const auto c = static_cast<unsigned char>(text_[pos_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) {
                    break;
                }
                ++pos_;
            }
            out.append(text_.data() + run, pos_ - run);
            const int c = Peek();
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                ++pos_;
                if (!Escape(out)) {
                    return false;
                }
            } else if (c >= 0x80) {
                // The start includes the lead byte, so the checked sequence is copied whole and
                // unchanged.
                const std::size_t start = pos_++;
                if (!Utf8Tail(c)) {
                    return Fail("invalid UTF-8 in a string");
                }
                out.append(text_.data() + start, pos_ - start);
            } else {
                // Just two cases are left here: -1 for the end of the text, or a control byte,
                // which JSON allows only as an escape.
                return Fail(c < 0 ? "unterminated string" : "control character in a string");
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

// One instance for each record type, used by the WriteRecord specializations below.
template <typename Record>
std::string WriteText(const Record& record) {
    std::string text;
    TextWriter(text).WriteObject(record);
    return text;
}

// Returns either a complete record or nothing. The error string is written only on failure, so a
// caller should test the result and not the string.
template <typename Record>
std::optional<Record> ReadText(std::string_view text, std::string* error) {
    Record record{};
    TextReader reader(text);
    if (!reader.ReadDocument(record)) {
        if (error != nullptr) {
            *error = reader.Error();
        }
        return std::nullopt;
    }
    // Needs the complete record: sharing songs any earlier would compare against an allSongs that
    // has not been read.
    FinishRead(record);
    return record;
}

}  // namespace

// The templates above are visible only in this source, so each record type needs its
// specialization here. A new record also needs a field list, a FieldsOf entry, a FinishRead
// overload and its ToJson and FromJson.
template <>
std::string WriteRecord<NoteData>(const NoteData& record) {
    return WriteText(record);
}
template <>
std::string WriteRecord<TileData>(const TileData& record) {
    return WriteText(record);
}
template <>
std::string WriteRecord<SongDataModel>(const SongDataModel& record) {
    return WriteText(record);
}
template <>
std::string WriteRecord<SongTileData>(const SongTileData& record) {
    return WriteText(record);
}
template <>
std::string WriteRecord<LevelDataModel>(const LevelDataModel& record) {
    return WriteText(record);
}
template <>
std::string WriteRecord<StoreDataModel>(const StoreDataModel& record) {
    return WriteText(record);
}

// Each specialization starts its own reader, so reads share no state and a failed one does not
// affect the next.
template <>
std::optional<NoteData> ReadRecord<NoteData>(std::string_view text, std::string* error) {
    return ReadText<NoteData>(text, error);
}
template <>
std::optional<TileData> ReadRecord<TileData>(std::string_view text, std::string* error) {
    return ReadText<TileData>(text, error);
}
template <>
std::optional<SongDataModel> ReadRecord<SongDataModel>(std::string_view text, std::string* error) {
    return ReadText<SongDataModel>(text, error);
}
template <>
std::optional<SongTileData> ReadRecord<SongTileData>(std::string_view text, std::string* error) {
    return ReadText<SongTileData>(text, error);
}
template <>
std::optional<LevelDataModel> ReadRecord<LevelDataModel>(std::string_view text,
                                                         std::string* error) {
    return ReadText<LevelDataModel>(text, error);
}
template <>
std::optional<StoreDataModel> ReadRecord<StoreDataModel>(std::string_view text,
                                                         std::string* error) {
    return ReadText<StoreDataModel>(text, error);
}

// Passes the same field list that FieldsOf gives the text writer. The two are named separately, so
// a record whose list is replaced must be changed in both places.
RecordJson ToJson(const NoteData& note) {
    return record_json::Write(note, NoteFields{});
}
RecordJson ToJson(const TileData& tile) {
    return record_json::Write(tile, TileFields{});
}
RecordJson ToJson(const SongDataModel& song) {
    return record_json::Write(song, SongFields{});
}
RecordJson ToJson(const SongTileData& bundle) {
    return record_json::Write(bundle, BundleFields{});
}
RecordJson ToJson(const LevelDataModel& level) {
    return record_json::Write(level, LevelFields{});
}
RecordJson ToJson(const StoreDataModel& store) {
    return record_json::Write(store, StoreFields{});
}

// No FinishRead follows for a note, a tile or a song, because theirs do nothing.
void FromJson(const RecordJson& json, NoteData& out) {
    record_json::ReadInto(json, out, NoteFields{});
}
void FromJson(const RecordJson& json, TileData& out) {
    record_json::ReadInto(json, out, TileFields{});
}
void FromJson(const RecordJson& json, SongDataModel& out) {
    record_json::ReadInto(json, out, SongFields{});
}

// The extra step gives a bundle a song even when the object has none, so code that uses the bundle
// need not test the pointer.
void FromJson(const RecordJson& json, SongTileData& out) {
    record_json::ReadInto(json, out, BundleFields{});
    FinishRead(out);
}

void FromJson(const RecordJson& json, LevelDataModel& out) {
    record_json::ReadInto(json, out, LevelFields{});
    FinishRead(out);
}

// After this, equal songs in the store's lists are the same objects as in allSongs, so a change
// made through one list shows in the others.
void FromJson(const RecordJson& json, StoreDataModel& out) {
    record_json::ReadInto(json, out, StoreFields{});
    FinishRead(out);
}

std::string DumpJson(const RecordJson& json) {
    return json.dump(-1, ' ', false, RecordJson::error_handler_t::replace);
}

// Turns the library's exception into an empty result, so callers handle a bad document the same
// way as with ReadRecord. The error pointer may be null when the reason is not wanted.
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

}  // namespace vandor::keyfall
