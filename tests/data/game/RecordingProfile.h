/*
 * Stands in for the player's profile and keeps its state in public fields, which tests both set
 * and inspect. The manager passes stored text to DeserializeUserData and gets the text to save
 * from SerializedUserData, so a file holding "30" means 30 diamonds. Calls such as pushes and
 * version increases only change a list or a counter here.
 */
#pragma once

// A profile for the game data manager's tests: its stored text is the player's diamonds as
// a number, and what the manager asks of it is written down.

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/game/ProfilePort.h"

namespace vandor::keyfall {

struct PlayedSong {
    std::string storeId;
    int songId = 0;
    int numViewAd = 0;
    // Compares all three fields, so lists of played songs can be checked as a whole.
    bool operator==(const PlayedSong&) const = default;
};

class RecordingProfile : public ProfilePort {
  public:
    // An empty text does not read as user data here, although DeserializeUserData accepts it as
    // the sign of a new player.
    bool ReadsAsUserData(std::string_view text) const override { return Parse(text).has_value(); }
    bool DeserializeUserData(std::string_view text) override {
        // Recorded before parsing, so a rejected text is listed too.
        readTexts.emplace_back(text);
        if (text.empty()) {
            initialized = true;
            diamonds = kNewPlayerDiamonds;
            newPlayers += 1;
            return true;
        }
        const std::optional<int> value = Parse(text);
        if (!value) {
            // A text that does not parse leaves the diamonds and the initialised flag as they
            // were.
            return false;
        }
        initialized = true;
        diamonds = *value;
        return true;
    }
    bool IsUserDataInitialized() const override { return initialized; }
    void IncreaseDataVersion() override { dataVersion += 1; }
    std::string SerializedUserData() const override { return std::to_string(diamonds); }
    void PushUserData(bool force) override { pushes.push_back(force); }

    int CurrentDiamond() const override { return diamonds; }
    void SetCurrentDiamond(int value) override { diamonds = value; }

    std::optional<std::vector<std::string>> PlayedSongStoreIds() const override {
        // No list at all and an empty list are different answers; hasPlayedList lets a test choose
        // the first. Songs appended meanwhile are still recorded in played.
        if (!hasPlayedList) {
            return std::nullopt;
        }
        std::vector<std::string> ids;
        for (const PlayedSong& song : played) {
            ids.push_back(song.storeId);
        }
        return ids;
    }
    void AppendPlayedSong(const std::string& storeId, int songId, int numViewAd) override {
        played.push_back({storeId, songId, numViewAd});
    }

    // The profile keeps a share in the data. The pointer is null until a value has been set, and a
    // caller should not hold it across a later set.
    DailyMissionData* DailyMissionProgressData() override { return missions.get(); }
    void SetDailyMissionProgressData(std::shared_ptr<DailyMissionData> value) override {
        missions = std::move(value);
    }

    std::string AchievementPropertiesCSV() const override { return propertiesCSV; }
    void SetAchievementPropertiesCSV(std::string text) override { propertiesCSV = text; }
    std::string AchievementUnlockedAndClaimedCSV() const override { return unlockedCSV; }
    void SetAchievementUnlockedAndClaimedCSV(std::string text) override { unlockedCSV = text; }

    // The diamonds as a whole number; nothing for any other text, the empty one included.
    static std::optional<int> Parse(std::string_view text) {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character that does not fit: "4x" gives 4 with the end
        // before the x, so the end check rejects it. "-5" is accepted, while a leading space, a
        // plus sign or a number too large for int is not.
        if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return value;
    }

    // Not 0, so a new player can be told from a profile that was never loaded.
    static constexpr int kNewPlayerDiamonds = 7;
    bool initialized = false;
    int diamonds = 0;
    int dataVersion = 0;
    int newPlayers = 0;
    std::vector<std::string> readTexts;
    std::vector<bool> pushes;
    bool hasPlayedList = true;
    std::vector<PlayedSong> played;
    std::shared_ptr<DailyMissionData> missions;
    std::string propertiesCSV;
    std::string unlockedCSV;
};

}  // namespace vandor::keyfall
