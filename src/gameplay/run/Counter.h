#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/GameContext.h"

namespace vandor::keyfall {

// The tallies of the current run ("Score", "Star"), one set per game.
class Counter : public engine::Singleton<Counter> {
  public:
    static constexpr const char* KeyScore = "Score";
    static constexpr const char* KeyHeart = "Heart";
    static constexpr const char* KeyBonus = "Bonus";
    static constexpr const char* KeyStar = "Star";

    explicit Counter(engine::GameContext&) { countData_.reserve(10); }

    // Adds value to the key's total and returns the new total.
    int Count(const std::string& key, int value) { return countData_[key] += value; }
    int GetQuantity(const std::string& key) const {
        auto it = countData_.find(key);
        return it == countData_.end() ? 0 : it->second;
    }
    void Clear() { countData_.clear(); }

  private:
    std::unordered_map<std::string, int> countData_;
};

}  // namespace vandor::keyfall
