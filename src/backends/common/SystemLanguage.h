#pragma once

#include <string>
#include <string_view>

namespace vandor::backends {

// The language name the game uses ("English", "Vietnamese", "Japanese", ...)
// for a POSIX locale such as "vi_VN.UTF-8"; English for anything unknown.
std::string LanguageFromLocale(std::string_view locale);

// The user's language from LANGUAGE, LC_ALL, LC_MESSAGES or LANG, in that order.
std::string SystemLanguageFromEnvironment();

}  // namespace vandor::backends
