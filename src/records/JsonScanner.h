#pragma once

// The JSON grammar of record documents, read the way the object form's parser reads it: a
// document it refuses is refused here too. Values nobody asked for are checked and skipped
// without recursion, so deep nesting cannot exhaust the stack.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/JsonNumber.h"

namespace vandor::keyfall {

class JsonScanner {
  public:
    explicit JsonScanner(std::string_view text) : text_(text) {}

    // The next byte, or -1 at the end of the text.
    int Peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    void Advance() { ++pos_; }
    bool Consume(char c) {
        if (Peek() == static_cast<unsigned char>(c)) {
            ++pos_;
            return true;
        }
        return false;
    }
    void SkipByteOrderMark();
    // Inline: called between every two tokens, and the game's own text has no spaces.
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) {
            ++pos_;
        }
    }
    // The end of the text. The object form's parser takes a NUL byte for the end (a file
    // padded with zeros reads as its document), so this does too.
    bool AtEnd() const { return pos_ == text_.size() || text_[pos_] == '\0'; }

    // Each reads one token at the current place; false (with the reason kept) when it is not
    // well formed.
    bool StartsNumber() const;
    bool ReadNumber(JsonNumber& number);
    bool ReadString(std::string& out);
    // A key, as a view of the text when it holds no escape (every key a record has), else
    // decoded into `scratch`. The view lasts as long as the text and `scratch`.
    bool ReadKey(std::string_view& key, std::string& scratch);
    // Consumes the key `name` when the text has it here as it stands, quotes and all.
    bool ConsumeKey(std::string_view name) {
        if (text_.size() - pos_ < name.size() + 2 || text_[pos_] != '"' ||
            text_[pos_ + 1 + name.size()] != '"' ||
            text_.compare(pos_ + 1, name.size(), name) != 0) {
            return false;
        }
        pos_ += name.size() + 2;
        return true;
    }
    bool ReadLiteral(std::string_view word);
    bool SkipValue();

    // Keeps the first reason, with the place it was found.
    bool Fail(const char* what);
    const std::string& Error() const { return error_; }

  private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool Digits();
    bool SkipKey();
    bool SkipScalar();
    bool Hex4(std::uint32_t& unit);
    bool Escape(std::string& out);
    bool Utf8Tail(int lead);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace vandor::keyfall
