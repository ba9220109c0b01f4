/*
 * Works out the user's language, as an English name, from the locale environment variables. The
 * chosen value is cut to its leading letters and looked up in a fixed table; whatever finds no
 * match becomes "English".
 */
#include "backends/common/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace vandor::backends {

namespace {

// Keys must be lower case to match. The length is fixed: with fewer entries than 24, the empty
// rest would match an empty code.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kLanguages = {{
    {"en", "English"},    {"vi", "Vietnamese"}, {"ja", "Japanese"}, {"ko", "Korean"},
    {"zh", "Chinese"},    {"fr", "French"},     {"de", "German"},   {"es", "Spanish"},
    {"pt", "Portuguese"}, {"it", "Italian"},    {"ru", "Russian"},  {"th", "Thai"},
    {"id", "Indonesian"}, {"ms", "Malay"},      {"tr", "Turkish"},  {"nl", "Dutch"},
    {"pl", "Polish"},     {"sv", "Swedish"},    {"ar", "Arabic"},   {"hi", "Hindi"},
    {"uk", "Ukrainian"},  {"cs", "Czech"},      {"el", "Greek"},    {"he", "Hebrew"},
}};

std::string_view FirstOfList(std::string_view value) {
    // LANGUAGE may hold a colon-separated preference list.
    return value.substr(0, value.find(':'));
}

}  // namespace

// Only the leading letters count, so "pt_BR.UTF-8" becomes "pt". The cast matters because isalpha
// is undefined for negative char values.
std::string LanguageFromLocale(std::string_view locale) {
    const auto end = std::find_if(locale.begin(), locale.end(), [](char c) {
        return !std::isalpha(static_cast<unsigned char>(c));
    });
    std::string code(locale.begin(), end);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [prefix, name] : kLanguages) {
        if (code == prefix) {
            return std::string(name);
        }
    }
    return "English";
}

// The first variable with a usable value decides, even when its language is not in the table;
// later ones are then not consulted.
std::string SystemLanguageFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr) {
            continue;
        }
        const std::string_view first = FirstOfList(value);
        // "C" and "POSIX" say nothing about the user's language.
        if (!first.empty() && first != "C" && first != "POSIX" && first.rfind("C.", 0) != 0) {
            return LanguageFromLocale(first);
        }
    }
    return "English";
}

}  // namespace vandor::backends
