#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vandor::layers {

// The allowed edges between folders, as src/LAYERS writes them: which folder may
// include which, and the pending edges that are still allowed until they go.
class LayerRules {
  public:
    // Reads the rules text; every mistake in it (an unknown name, a folder named
    // twice, a cycle) is one line in Errors(), prefixed with `fileName:line: `.
    static LayerRules Parse(std::string_view text, const std::string& fileName);

    const std::vector<std::string>& Errors() const { return errors_; }

    // The folder a repository path belongs to: the deepest folder named in the rules
    // that holds it. Paths under src/ are named without "src/".
    std::optional<std::string> FolderOf(std::string_view repositoryPath) const;

    // Whether code in `from` may include a header of `to`, by the layers alone.
    bool Allows(const std::string& from, const std::string& to) const;
    bool IsPending(const std::string& from, const std::string& to) const;
    const std::set<std::pair<std::string, std::string>>& PendingEdges() const { return pending_; }

    // What `folder` may use, for messages: its own line's names, or "nothing".
    std::string UsesOf(const std::string& folder) const;

  private:
    struct Line {
        int number = 0;
        std::vector<std::string> names;
    };

    std::vector<std::string> Expand(const std::string& name) const;
    void Resolve(const std::string& fileName);
    void FindCycles(const std::string& fileName);

    std::vector<std::string> errors_;
    std::map<std::string, Line> written_;
    std::map<std::string, Line> writtenPending_;
    // Everything each folder may use, through every layer below it.
    std::map<std::string, std::set<std::string>> reach_;
    std::set<std::pair<std::string, std::string>> pending_;
};

}  // namespace vandor::layers
