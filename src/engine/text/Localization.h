#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameContext.h"

namespace vandor::engine {

// The game's texts by key in every language of the packaged table, and the
// language they are shown in now.
class Localization : public Singleton<Localization> {
  public:
    using Row = std::vector<std::string>;

    explicit Localization(GameContext&) {}

    // Replaces the whole table. The first row names the languages after a key
    // column; every later row is a key and its texts in the same order. Rows are
    // already split into cells. A table whose header names no language is
    // refused (false, logged) and the loaded one stays. The current language is
    // kept when the new table has it, else it becomes the table's first.
    bool Load(const std::vector<Row>& rows);
    bool IsLoaded() const { return !languages_.empty(); }

    const std::vector<std::string>& Languages() const { return languages_; }
    bool HasLanguage(std::string_view language) const;
    // Empty until a table is loaded.
    const std::string& CurrentLanguage() const;
    // An unknown language is logged and leaves the current one; the result says
    // whether the language is now the current one.
    bool SetLanguage(std::string_view language);
    // Raised with the new current language whenever it changes.
    Event<const std::string&>& LanguageChanged() { return languageChanged_; }

    bool HasKey(std::string_view key) const;
    // The key's text in the current language; an empty cell falls back to the
    // first language, an unknown key shows the key itself (logged once).
    std::string Get(std::string_view key) const;
    // Get, with "{0}", "{1}"… replaced by the arguments in order; a placeholder
    // without an argument stays as it is.
    std::string Format(std::string_view key, std::initializer_list<std::string_view> args) const;

  private:
    void AnnounceLanguage();

    std::vector<std::string> languages_;
    std::size_t current_ = 0;
    std::map<std::string, std::vector<std::string>, std::less<>> texts_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
    Event<const std::string&> languageChanged_;
};

}  // namespace vandor::engine
