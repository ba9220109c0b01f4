#pragma once

// What the game data manager needs of the player profile: its stored text, its save hooks,
// the diamonds a rewarded video pays, the played-songs list, the daily missions and the
// achievement dumps it carries. The profile implements it; the manager never sees the player
// record itself.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/player/DailyMissionData.h"

namespace vandor::keyfall {

class ProfilePort {
  public:
    // Logged when neither the user data file nor its backup reads; a new player starts.
    static constexpr const char* kUnreadableUserData = "Could not de-serialize user data...";

    virtual ~ProfilePort() = default;

    // Whether a text is a record this profile reads; the player file keeps only such files.
    virtual bool ReadsAsUserData(std::string_view text) const = 0;
    // Empty text: a new player. False, with the profile unchanged, for text that is no record.
    virtual bool DeserializeUserData(std::string_view text) = 0;
    virtual bool IsUserDataInitialized() const = 0;
    virtual void IncreaseDataVersion() = 0;
    virtual std::string SerializedUserData() const = 0;
    virtual void PushUserData(bool force) = 0;

    virtual int CurrentDiamond() const = 0;
    // With the profile's effects (announcement, save).
    virtual void SetCurrentDiamond(int diamonds) = 0;

    // The storeIds of the played-songs list in order; nothing when the profile has no list.
    virtual std::optional<std::vector<std::string>> PlayedSongStoreIds() const = 0;
    virtual void AppendPlayedSong(const std::string& storeId, int songId, int numViewAd) = 0;

    // The missions live in a file of their own beside the record; none without a record.
    virtual DailyMissionData* DailyMissionProgressData() = 0;
    virtual void SetDailyMissionProgressData(std::shared_ptr<DailyMissionData> missions) = 0;

    virtual std::string AchievementPropertiesCSV() const = 0;
    virtual void SetAchievementPropertiesCSV(std::string text) = 0;
    virtual std::string AchievementUnlockedAndClaimedCSV() const = 0;
    virtual void SetAchievementUnlockedAndClaimedCSV(std::string text) = 0;
};

}  // namespace vandor::keyfall
