#pragma once

// Text clean-up for names that become file or asset names.

#include <string>
#include <string_view>

namespace vandor::utils {

class StringExtensions {
  public:
    StringExtensions() = delete;

    // StripVietnameseAccent.
    static std::string Sanitize(std::string_view text);
    // Removes every U+0020; tabs and other spaces stay.
    static std::string StripWhiteSpace(std::string_view text);
    // Vietnamese letters with diacritics folded to plain Latin ones ("Đà" -> "Da").
    static std::string StripVietnameseAccent(std::string_view text);
};

}  // namespace vandor::utils
