/*
 * Checks a repository's includes and build files against the layer rules in src/LAYERS and returns
 * the faults as lines of text; an empty list means that none were found. CheckIncludes parses the
 * rules, gathers and sorts the files, then passes them to a Checker, which finds the folder of the
 * including file and of the included header and asks the rules about the pair. The Checker also
 * remembers which pending edges were needed, so Finish can be called only after all files have
 * been checked. The parsing is by line and text, without a preprocessor or CMake.
 */
#include "layers/IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "layers/LayerRules.h"

namespace vandor::layers {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRulesPath = "src/LAYERS";
constexpr std::string_view kScannedFolders[] = {"src", "apps", "tests", "bench", "fuzz"};

struct Include {
    int line = 0;
    std::string name;
    bool quoted = false;
};

bool IsSourceFile(const fs::path& path) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    return kExtensions.contains(path.extension().string());
}

// No value means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `#include "x"` and `#include <x>`, with any spaces a preprocessor accepts.
std::optional<Include> ParseInclude(std::string_view line, int number) {
    auto skipSpaces = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipSpaces();
    if (line.empty() || line.front() != '#') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipSpaces();
    constexpr std::string_view kInclude = "include";
    if (!line.starts_with(kInclude)) {
        return std::nullopt;
    }
    // What follows must be a quote or an angle bracket after optional spaces. So `#include_next
    // <x>` and an include of a macro name are both passed over.
    line.remove_prefix(kInclude.size());
    skipSpaces();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) {
        return std::nullopt;
    }
    const char close = line.front() == '"' ? '"' : '>';
    const bool quoted = close == '"';
    line.remove_prefix(1);
    // The closing mark has to match the opening one, and the rest of the line is dropped: `#
    // include <a/b.h>  // why` gives a/b.h.
    const auto end = line.find(close);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return Include{number, std::string(line.substr(0, end)), quoted};
}

std::vector<Include> IncludesOf(const std::string& text) {
    std::vector<Include> includes;
    std::istringstream stream(text);
    int number = 0;
    for (std::string line; std::getline(stream, line);) {
        // Counted from 1 and for lines without an include as well, so the number in a fault is the
        // one an editor shows.
        ++number;
        if (auto include = ParseInclude(line, number)) {
            includes.push_back(std::move(*include));
        }
    }
    return includes;
}

// The .cpp paths a CMakeLists.txt line names, with the source-folder variables
// spelled out; globs and relative names are taken from the file's own folder.
std::vector<std::string> SourcesNamedIn(std::string_view line, const fs::path& folder) {
    // Cuts off a CMake comment. Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string> sources;
    std::size_t at = 0;
    while ((at = line.find(".cpp", at)) != std::string_view::npos) {
        const std::size_t end = at + 4;
        std::size_t begin = at;
        // Walks back from the extension to the nearest space, tab, quote or parenthesis. In
        // `add_library(run Replay.cpp)` this yields Replay.cpp, which in src/gameplay/run becomes
        // src/gameplay/run/Replay.cpp.
        while (begin > 0 &&
               std::string_view(" \t\"()").find(line[begin - 1]) == std::string_view::npos) {
            --begin;
        }
        at = end;
        std::string name(line.substr(begin, end - begin));
        for (const std::string_view root : {"${PROJECT_SOURCE_DIR}", "${CMAKE_SOURCE_DIR}"}) {
            if (name.starts_with(root)) {
                // The leading "." marks the name as counted from the repository, so the branch
                // below does not put the build file's folder before it:
                // ${PROJECT_SOURCE_DIR}/src/a.cpp becomes ./src/a.cpp and finally src/a.cpp.
                name = "." + name.substr(root.size());
            }
        }
        if (name.starts_with("${CMAKE_CURRENT_SOURCE_DIR}")) {
            // The slash is removed along with the variable, because joining a path that begins
            // with one would discard the folder.
            name = (folder / name.substr(std::string_view("${CMAKE_CURRENT_SOURCE_DIR}/").size()))
                       .generic_string();
        } else if (!name.starts_with("./")) {
            name = (folder / name).generic_string();
        }
        // Folds "." and ".." away so that the prefix test in CheckBuildFile sees the real folder:
        // ../other/a.cpp named in src/run becomes src/other/a.cpp.
        sources.push_back(fs::path(name).lexically_normal().generic_string());
    }
    return sources;
}

class Checker {
  public:
    Checker(fs::path repository, LayerRules rules)
        : repository_(std::move(repository)), rules_(std::move(rules)) {}

    void CheckFile(const std::string& path) {
        const auto folder = rules_.FolderOf(path);
        if (!folder) {
            const std::string parent = fs::path(path).parent_path().generic_string();
            // A folder without a rule is reported once, at its first file; the others in it are
            // skipped silently.
            if (unnamedFolders_.insert(parent).second) {
                faults_.push_back(path + ": no line of src/LAYERS names the folder " + parent);
            }
            return;
        }
        const auto text = ReadText(repository_ / path);
        if (!text) {
            faults_.push_back(path + ": cannot be read");
            return;
        }
        for (const auto& include : IncludesOf(*text)) {
            CheckInclude(path, *folder, include);
        }
    }

    // A target builds the sources of its own folder and links the libraries of the
    // others: compiling another folder's .cpp would pass by the layers unseen.
    void CheckBuildFile(const std::string& path) {
        const auto text = ReadText(repository_ / path);
        if (!text) {
            faults_.push_back(path + ": cannot be read");
            return;
        }
        const fs::path folder = fs::path(path).parent_path();
        std::istringstream stream(*text);
        int number = 0;
        for (std::string line; std::getline(stream, line);) {
            ++number;
            for (const auto& source : SourcesNamedIn(line, folder)) {
                // The added slash keeps src/run2/a.cpp from passing as part of src/run. Sources in
                // subfolders count as inside.
                const bool inside =
                    folder.empty() || source.starts_with(folder.generic_string() + "/");
                if (!inside) {
                    faults_.push_back(path + ":" + std::to_string(number) + ": compiles " + source +
                                      ", a source of another folder: link its library");
                }
            }
        }
    }

    // Adds the pending edges that no include needed, then moves the list out, so call it once and
    // last. Called before the files are checked, it would report edges that are still in use.
    std::vector<std::string> Finish() {
        for (const auto& [from, to] : rules_.PendingEdges()) {
            if (!usedPending_.contains({from, to})) {
                faults_.push_back(std::string(kRulesPath) + ": the pending edge " + from + " -> " +
                                  to + " is no longer used: remove its line");
            }
        }
        return std::move(faults_);
    }

  private:
    // Where the compiler would find it among the project's own headers: beside the
    // including file (quoted includes only), under src/, and for tests under tests/.
    std::optional<std::string> Resolve(const std::string& path, const Include& include) const {
        // The first candidate that exists wins. For "CaseName.h" in
        // tests/gameplay/run/ReplayTest.cpp these are tests/gameplay/run/CaseName.h,
        // src/CaseName.h and tests/CaseName.h.
        std::vector<fs::path> candidates;
        if (include.quoted) {
            candidates.push_back(fs::path(path).parent_path() / include.name);
        }
        candidates.push_back(fs::path("src") / include.name);
        if (include.quoted && path.starts_with("tests/")) {
            candidates.push_back(fs::path("tests") / include.name);
        }
        for (const auto& candidate : candidates) {
            const fs::path normal = candidate.lexically_normal();
            // Skips a path that climbs out of the repository. The test for empty comes first
            // because begin() of an empty path must not be dereferenced.
            if (normal.empty() || *normal.begin() == "..") {
                continue;
            }
            if (fs::is_regular_file(repository_ / normal)) {
                return normal.generic_string();
            }
        }
        return std::nullopt;
    }

    void CheckInclude(const std::string& path, const std::string& folder, const Include& include) {
        const std::string where = path + ":" + std::to_string(include.line) + ": ";
        const auto target = Resolve(path, include);
        if (!target) {
            // A name in angle brackets that is not found in the project is taken for an outside
            // header and passes. One that is found under src/ is held to the rules like a quoted
            // one.
            if (include.quoted) {
                faults_.push_back(where + "\"" + include.name +
                                  "\" is no header of the project (outside headers take <>)");
            }
            return;
        }
        const auto targetFolder = rules_.FolderOf(*target);
        if (!targetFolder) {
            faults_.push_back(where + "\"" + include.name + "\" is in " + *target +
                              ", a folder no line of src/LAYERS names");
            return;
        }
        if (rules_.Allows(folder, *targetFolder)) {
            return;
        }
        if (rules_.IsPending(folder, *targetFolder)) {
            // A pending edge is tolerated, but noted as used so that Finish does not ask for its
            // line to be removed.
            usedPending_.insert({folder, *targetFolder});
            return;
        }
        faults_.push_back(where + folder + " may not include \"" + include.name + "\" (" +
                          *targetFolder + "); src/LAYERS lets " + folder +
                          " use: " + rules_.UsesOf(folder));
    }

    fs::path repository_;
    LayerRules rules_;
    std::vector<std::string> faults_;
    std::set<std::string> unnamedFolders_;
    std::set<std::pair<std::string, std::string>> usedPending_;
};

}  // namespace

std::vector<std::string> CheckIncludes(const fs::path& repository) {
    const auto text = ReadText(repository / kRulesPath);
    if (!text) {
        return {std::string(kRulesPath) + ": missing"};
    }
    LayerRules rules = LayerRules::Parse(*text, std::string(kRulesPath));
    // Faults in the rules are returned alone: checking includes against rules that did not parse
    // would give misleading results.
    if (!rules.Errors().empty()) {
        return rules.Errors();
    }

    std::vector<std::string> files;
    std::vector<std::string> buildFiles;
    for (const auto folder : kScannedFolders) {
        const fs::path root = repository / folder;
        if (!fs::is_directory(root)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            // Relative to the repository and with forward slashes on any platform, the form in
            // which the Checker compares and prints paths.
            const std::string path = entry.path().lexically_relative(repository).generic_string();
            if (IsSourceFile(entry.path())) {
                files.push_back(path);
            } else if (entry.path().filename() == "CMakeLists.txt") {
                buildFiles.push_back(path);
            }
        }
    }
    // Directory iteration has no fixed order; sorting makes the fault list the same from run to
    // run.
    std::sort(files.begin(), files.end());
    std::sort(buildFiles.begin(), buildFiles.end());

    Checker checker(repository, std::move(rules));
    for (const auto& file : files) {
        checker.CheckFile(file);
    }
    for (const auto& file : buildFiles) {
        checker.CheckBuildFile(file);
    }
    return checker.Finish();
}

}  // namespace vandor::layers
