#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/TypedMessage.h"
#include "data/player/ScoreItemModel.h"
#include "engine/core/GameContext.h"

namespace vandor::keyfall {

// The best score and stars of every finished song and the star total over all of them.
// The list is the profile's own, so updates reach the saved record without copying.
class HighScoreManager : public engine::Singleton<HighScoreManager> {
  public:
    static constexpr int kMaxStarsPerSong = 6;
    static constexpr const char* kProfileNotReady =
        "Could not initialize high-score manager if player profile has not been initialized "
        "first";

    explicit HighScoreManager(engine::GameContext& context);
    HighScoreManager(const HighScoreManager&) = delete;
    HighScoreManager& operator=(const HighScoreManager&) = delete;

    void Initialize();
    bool IsInit() const { return isInit_; }
    // Takes the profile's list again and recounts the stars, each song's clamped to 0..6;
    // a changed total is announced.
    void RefreshMetric();

    // 0 before Initialize or for a song not in the list.
    int GetHighScore(std::string_view levelName, ScoreType type) const;
    // True when the value beats the stored one (equal does not) or the song is new.
    bool UpdateHighScore(std::string_view levelName, int scoreValue, ScoreType type);
    static int GetScore(const ScoreItemModel& model, ScoreType type);
    void SetScore(ScoreItemModel& model, ScoreType type, int score);

    // Empty before the profile is loaded.
    const std::vector<ScoreItemModel>& GetCurrentHighScoreList() const;
    int TotalStars() const { return totalStar_; }

    // Reused for every announcement.
    TypedMessage<MessageBusType::UserPlayRecordChanged> MSG_USER_PLAY_RECORD_CHANGED;

  private:
    void OnUserPlayRecordChanged() {}
    // The profile's list while the manager holds it; none otherwise.
    std::vector<ScoreItemModel>* List() const;

    engine::GameContext& context_;
    // The profile's list was taken (it is fetched again on each use).
    bool attached_ = false;
    bool isInit_ = false;
    int totalStar_ = 0;
    int oldNumStar_ = 0;
};

}  // namespace vandor::keyfall
