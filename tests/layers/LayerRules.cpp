/*
 * Turns the text of a layers file into tables that say which folder may include which. Parse
 * splits the text into lines and files them as ordinary or pending, then hands over to Resolve,
 * which expands the names through Expand and gathers all that a folder can reach. The queries
 * afterwards only read those tables. A mistake becomes a message and the reading goes on, so one
 * run can report several.
 */
#include "layers/LayerRules.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace vandor::layers {

namespace {

// Blank text gives an empty view; without that early return, substr would be called with npos and
// throw.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Splits on runs of white space, so "  b   a " gives b and a, and blank text gives no words.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// Asks for a '/' right after the folder name, so data/filesystem/X.h is not taken to lie in
// data/files. A path equal to the folder does not count, and the size check keeps the index in
// range.
bool StartsWithFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
           path[folder.size()] == '/';
}

}  // namespace

LayerRules LayerRules::Parse(std::string_view text, const std::string& fileName) {
    LayerRules rules;
    int number = 0;
    std::size_t start = 0;
    // With <=, text that ends in a newline gives one more empty line, which is skipped. Without a
    // final newline, end is text.size() and start moves one past it, which ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // The comment goes before the line is judged, so a line holding nothing but a comment
        // counts as empty, yet it has already been numbered.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const auto colon = line.find(':');
        std::vector<std::string> head = Words(line.substr(0, colon));
        const bool pending = head.size() == 2 && head[0] == "pending";
        // One word before the colon is a folder, two are accepted only if the first is "pending".
        // Without a colon the head is the whole line, and the check must come before substr(colon
        // + 1), where npos + 1 would wrap to 0.
        if (colon == std::string_view::npos || !(head.size() == 1 || pending)) {
            rules.errors_.push_back(fileName + ":" + std::to_string(number) +
                                    ": expected `folder: folders it builds on`");
            continue;
        }
        // The two tables are apart, so a folder may have one ordinary line and one pending line; a
        // second line of the same kind is refused and the first one stands.
        auto& table = pending ? rules.writtenPending_ : rules.written_;
        const std::string& folder = head.back();
        if (table.contains(folder)) {
            rules.errors_.push_back(fileName + ":" + std::to_string(number) + ": " + folder +
                                    " is named twice");
            continue;
        }
        table[folder] = Line{number, Words(line.substr(colon + 1))};
    }
    // Runs after the last line is read, so a line may build on a folder that is named further
    // down.
    rules.Resolve(fileName);
    return rules;
}

// An exact name wins: with both mid and mid/files written, "mid" means mid alone. A name without
// its own line stands for the folders below it, as "group" does for group/a and group/b. An empty
// result means that nothing matches.
std::vector<std::string> LayerRules::Expand(const std::string& name) const {
    if (written_.contains(name)) {
        return {name};
    }
    std::vector<std::string> group;
    for (const auto& [folder, line] : written_) {
        if (StartsWithFolder(folder, name)) {
            group.push_back(folder);
        }
    }
    return group;
}

void LayerRules::Resolve(const std::string& fileName) {
    std::map<std::string, std::set<std::string>> direct;
    for (const auto& [folder, line] : written_) {
        for (const auto& name : line.names) {
            const auto folders = Expand(name);
            if (folders.empty()) {
                errors_.push_back(fileName + ":" + std::to_string(line.number) + ": " + folder +
                                  " builds on " + name + ", which no line names");
            }
            direct[folder].insert(folders.begin(), folders.end());
        }
    }
    // Pending edges go to pending_ and not to direct, so they widen no folder's reach and take no
    // part in the cycle search. "side: low" with "pending low: side" is therefore no cycle.
    for (const auto& [folder, line] : writtenPending_) {
        if (!written_.contains(folder)) {
            errors_.push_back(fileName + ":" + std::to_string(line.number) + ": pending " + folder +
                              " is a folder no line names");
        }
        for (const auto& name : line.names) {
            const auto folders = Expand(name);
            if (folders.empty()) {
                errors_.push_back(fileName + ":" + std::to_string(line.number) +
                                  ": pending edge to " + name + ", which no line names");
            }
            for (const auto& to : folders) {
                pending_.insert({folder, to});
            }
        }
    }

    // Each folder's reach, depth first; a folder met again while its own reach is
    // being gathered closes a cycle.
    std::map<std::string, int> state;  // 1: in progress, 2: done
    std::function<void(const std::string&, std::vector<std::string>&)> visit =
        [&](const std::string& folder, std::vector<std::string>& path) {
            state[folder] = 1;
            path.push_back(folder);
            // This reference stays good while visit calls itself and adds to reach_, because a
            // std::map does not move its elements on insertion.
            auto& reach = reach_[folder];
            for (const auto& next : direct[folder]) {
                // The path from next onwards is the cycle. For "a: c", "b: a", "c: b" the walk
                // goes a, c, b and meets a again, which gives "a -> c -> b -> a", reported at the
                // line of b, the folder whose edge closes it.
                if (state[next] == 1) {
                    std::string cycle;
                    for (auto it = std::find(path.begin(), path.end(), next); it != path.end();
                         ++it) {
                        cycle += *it + " -> ";
                    }
                    errors_.push_back(fileName + ":" + std::to_string(written_[folder].number) +
                                      ": cycle " + cycle + next);
                    continue;
                }
                if (state[next] == 0) {
                    visit(next, path);
                }
                // By now next has been walked to its end, so its own reach can be taken over
                // whole; this is how high reaches low through mid.
                reach.insert(next);
                reach.insert(reach_[next].begin(), reach_[next].end());
            }
            path.pop_back();
            state[folder] = 2;
        };
    for (const auto& [folder, line] : written_) {
        if (state[folder] == 0) {
            std::vector<std::string> path;
            visit(folder, path);
        }
    }
}

std::optional<std::string> LayerRules::FolderOf(std::string_view repositoryPath) const {
    std::string_view path = repositoryPath;
    if (StartsWithFolder(path, "src")) {
        // Drops the four characters of "src/", since the rules name those folders without it;
        // other paths, such as apps/tool/main.cpp, keep their first folder.
        path.remove_prefix(4);
    }
    std::optional<std::string> deepest;
    for (const auto& [folder, line] : written_) {
        // The matching folders are all prefixes of one path, so the longest name is the deepest
        // folder.
        if (StartsWithFolder(path, folder) && (!deepest || folder.size() > deepest->size())) {
            deepest = folder;
        }
    }
    return deepest;
}

// A folder may use itself without a line saying so. Pending edges are not consulted here; a caller
// has to ask IsPending as well.
bool LayerRules::Allows(const std::string& from, const std::string& to) const {
    if (from == to) {
        return true;
    }
    const auto it = reach_.find(from);
    return it != reach_.end() && it->second.contains(to);
}

bool LayerRules::IsPending(const std::string& from, const std::string& to) const {
    return pending_.contains({from, to});
}

// Gives the names as they were written, without expanding groups or adding what is reached through
// them, so high with "high: mid" answers "mid" although it may use low too.
std::string LayerRules::UsesOf(const std::string& folder) const {
    const auto it = written_.find(folder);
    if (it == written_.end() || it->second.names.empty()) {
        return "nothing";
    }
    std::string uses;
    for (const auto& name : it->second.names) {
        uses += (uses.empty() ? "" : " ") + name;
    }
    return uses;
}

}  // namespace vandor::layers
