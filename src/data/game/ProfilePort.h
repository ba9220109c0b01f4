#pragma once

// What the game data manager needs of the player profile: its stored text, its save hooks,
// the diamonds a rewarded video pays, the played-songs list and the achievement dumps it
// carries. The profile implements it; the manager never sees the player record itself.

#include <optional>
#include <string>
#include <vector>

namespace vandor::keyfall {

class ProfilePort {
  public:
    virtual ~ProfilePort() = default;

    // The user data file's text, empty when there is none (a new player starts). False when
    // the text was there but could not be read, so that the manager can try its backup.
    virtual bool DeserializeUserData(const std::string& text) = 0;
    virtual bool IsUserDataInitialized() const = 0;
    virtual void IncreaseDataVersion() = 0;
    virtual std::string SerializedUserData() const = 0;
    virtual void PushUserData(bool force) = 0;

    virtual int Diamonds() const = 0;
    // With the profile's effects (announcement, save).
    virtual void SetDiamonds(int diamonds) = 0;

    // The storeIds of the played-songs list in order; nothing when the profile has no list.
    virtual std::optional<std::vector<std::string>> PlayedSongStoreIds() const = 0;
    virtual void AppendPlayedSong(const std::string& storeId, int songId, int numViewAd) = 0;

    virtual std::string AchievementPropertiesCSV() const = 0;
    virtual void SetAchievementPropertiesCSV(const std::string& text) = 0;
    virtual std::string AchievementUnlockedAndClaimedCSV() const = 0;
    virtual void SetAchievementUnlockedAndClaimedCSV(const std::string& text) = 0;
};

}  // namespace vandor::keyfall
