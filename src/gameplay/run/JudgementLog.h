#pragma once

#include <vector>

#include "gameplay/rules/TouchJudge.h"

namespace vandor::keyfall {

// The board's judgements of one run in the order they were made: which tile
// each touch played, where a wrong tap landed, which tile was missed. Two runs
// of the same touches give the same log.
class JudgementLog {
  public:
    struct Entry {
        // Frames since the run was prepared.
        int frame = 0;
        Judgement::Kind kind = Judgement::Kind::Nothing;
        // The tile's place in the run (its index among the tiles placed), -1 for none.
        int tile = -1;
        // A wrong tap's cell, -1 otherwise.
        int column = -1;

        bool operator==(const Entry&) const = default;
    };

    void Add(Entry entry) { entries_.push_back(entry); }
    void Clear() { entries_.clear(); }
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

}  // namespace vandor::keyfall
