/*
 * Turns rows of cells into a map from key to texts, and looks texts up in it, filling numbered
 * placeholders on request. Load builds one vector per key with its texts in the order of
 * languages_, so the single index current_ picks the language in every vector. Get reads through
 * that index and Format works on what Get returns. Load and SetLanguage announce a change only
 * once the new state is in place, so a listener that calls Get already receives the new texts.
 */
#include "engine/text/Localization.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/core/Log.h"

namespace vandor::engine {

namespace {

// Cells may come with the spaces or line ends of the file they were split from.
std::string Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    // A cell of nothing but spaces becomes empty, which Load treats as no name or no key.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kSpace);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

bool Localization::Load(const std::vector<Row>& rows) {
    if (rows.empty()) {
        Log::Warning("Localization table is empty; the texts shown stay as they were");
        return false;
    }
    // Column of each language in the rows; columns without a name are skipped.
    std::vector<std::string> languages;
    // Runs parallel to languages: a header of key, en, blank, fr gives the languages en, fr and
    // the columns 1, 3, so a skipped column leaves no gap in the text vectors.
    std::vector<std::size_t> columns;
    const Row& header = rows.front();
    for (std::size_t column = 1; column < header.size(); ++column) {
        std::string language = Trimmed(header[column]);
        if (language.empty()) {
            continue;
        }
        if (std::find(languages.begin(), languages.end(), language) != languages.end()) {
            Log::Warning("Localization language {} appears twice; its first column is used",
                         language);
            continue;
        }
        languages.push_back(std::move(language));
        columns.push_back(column);
    }
    // Both refusals come before any member is touched, which keeps the loaded table usable.
    if (languages.empty()) {
        Log::Warning("Localization table names no language; the texts shown stay as they were");
        return false;
    }

    // Copied, because CurrentLanguage returns a reference into the vector replaced next.
    const std::string previous = CurrentLanguage();
    languages_ = std::move(languages);
    texts_.clear();
    // Forgotten with the old table, so a key the new one lacks is logged again.
    reportedMissing_.clear();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const Row& row = rows[r];
        std::string key = row.empty() ? std::string{} : Trimmed(row.front());
        if (key.empty()) {
            continue;
        }
        std::vector<std::string> texts;
        texts.reserve(columns.size());
        // Short rows are padded with empty strings: each vector has one entry per language, so Get
        // can index it without a check. Texts keep their outer spaces, unlike keys and language
        // names.
        for (std::size_t column : columns) {
            texts.push_back(column < row.size() ? row[column] : std::string{});
        }
        // When the key exists, try_emplace does not move from texts, so it is still whole for the
        // assignment below.
        auto [it, added] = texts_.try_emplace(std::move(key), std::move(texts));
        if (!added) {
            Log::Warning("Localization key {} appears twice; the later row is used", it->first);
            it->second = std::move(texts);
        }
    }

    // The index is looked up by name, as the language may have moved: with fr current, going from
    // en, fr to fr, en changes it from 1 to 0 and announces nothing.
    const auto kept = std::find(languages_.begin(), languages_.end(), previous);
    current_ = kept != languages_.end() ? static_cast<std::size_t>(kept - languages_.begin()) : 0;
    if (CurrentLanguage() != previous) {
        AnnounceLanguage();
    }
    return true;
}

bool Localization::HasLanguage(std::string_view language) const {
    return std::find(languages_.begin(), languages_.end(), language) != languages_.end();
}

const std::string& Localization::CurrentLanguage() const {
    static const std::string kNone;
    return languages_.empty() ? kNone : languages_[current_];
}

bool Localization::SetLanguage(std::string_view language) {
    const auto found = std::find(languages_.begin(), languages_.end(), language);
    if (found == languages_.end()) {
        Log::Warning("Localization has no language {}; {} stays", language,
                     CurrentLanguage().empty() ? std::string("none") : CurrentLanguage());
        return false;
    }
    const auto index = static_cast<std::size_t>(found - languages_.begin());
    // Choosing the language already shown succeeds without raising the event.
    if (index != current_) {
        current_ = index;
        AnnounceLanguage();
    }
    return true;
}

void Localization::AnnounceLanguage() {
    // A copy: a listener may load another table.
    const std::string language = CurrentLanguage();
    languageChanged_.Raise(language);
}

bool Localization::HasKey(std::string_view key) const {
    return texts_.find(key) != texts_.end();
}

std::string Localization::Get(std::string_view key) const {
    const auto it = texts_.find(key);
    if (it == texts_.end()) {
        if (reportedMissing_.insert(std::string(key)).second) {
            Log::Warning("Localization has no text for key {}", key);
        }
        return std::string(key);
    }
    const std::string& text = it->second[current_];
    // If the first language's cell is empty too, the result is empty, not the key.
    return text.empty() ? it->second.front() : text;
}

std::string Localization::Format(std::string_view key,
                                 std::initializer_list<std::string_view> args) const {
    const std::string pattern = Get(key);
    std::string result;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t open = pattern.find('{', i);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : pattern.find('}', open);
        // With no complete pair of braces left, the rest is copied unchanged.
        if (close == std::string::npos) {
            result.append(pattern, i, std::string::npos);
            break;
        }
        // A stray brace before the placeholder is plain text.
        const std::size_t nextOpen = pattern.find('{', open + 1);
        // In "{a{0}" the first brace is at 0, the next at 2 and the close at 4, so "{a" is copied
        // and the scan resumes at "{0}".
        if (nextOpen < close) {
            result.append(pattern, i, nextOpen - i);
            i = nextOpen;
            continue;
        }
        result.append(pattern, i, open - i);
        std::size_t index = 0;
        const char* first = pattern.data() + open + 1;
        const char* last = pattern.data() + close;
        const auto [end, error] = std::from_chars(first, last, index);
        // The braces must hold a whole number and nothing else: "{}", "{x}" and "{0x}" are copied
        // with their braces, as is an index past the arguments.
        if (error == std::errc{} && end == last && first != last && index < args.size()) {
            result.append(*(args.begin() + index));
        } else {
            result.append(pattern, open, close - open + 1);
        }
        // The scan moves on in the pattern, so braces inside an inserted argument are not
        // expanded.
        i = close + 1;
    }
    return result;
}

}  // namespace vandor::engine
