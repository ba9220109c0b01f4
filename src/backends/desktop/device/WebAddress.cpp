/*
 * Judges an address by its form alone: its length, scheme, characters and the first character
 * after the scheme.
 */
#include "backends/desktop/device/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace vandor::backends::desktop {

namespace {

constexpr std::size_t kMaxLength = 2048;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The size test comes first, so the comparison never reads past the end of a short text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char can hold.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    if (url.size() > kMaxLength) {
        return false;
    }
    std::string_view rest;
    if (StartsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // Refuses spaces, control characters and DEL; bytes from 0x80 up pass, so UTF-8 is accepted.
    const bool plain = std::all_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte != 0x7F;
    });
    // A host must follow the scheme.
    return plain && !rest.empty() && rest.front() != '/' && rest.front() != '?' &&
           rest.front() != '#';
}

}  // namespace vandor::backends::desktop
