#pragma once

#include <optional>
#include <string>

#include "data/GameConfigModel.h"

namespace vandor::keyfall {

// The achievement engine's two dumps, copied into the record before each save.
struct AchievementDumps {
    std::string propertyValues;
    std::string unlockedAndClaimed;
};

// What the profile needs from the game data manager: the device, the live configuration,
// the user data file and the screen being shown. The manager implements it; tests use a
// recording one.
class ProfileHost {
  public:
    virtual ~ProfileHost() = default;

    virtual const std::string& DeviceID() = 0;
    // The live configuration (the lives manager writes secondsPerLife into it).
    virtual GameConfigModel& Configuration() = 0;
    // Reads the user data file and hands its text to ProfileHelper::DeserializeUserData.
    virtual void LoadLocalUserData() = 0;
    // IncreaseDataVersion, then writes SerializedUserData to the user data file.
    virtual void SaveUserData() = 0;
    // The game board is the current screen: diamond changes then wait for the next save.
    virtual bool IsGameBoardShowing() const = 0;
    // Nothing while no achievement engine runs; the record keeps its dumps then.
    virtual std::optional<AchievementDumps> DumpAchievements() { return std::nullopt; }
};

}  // namespace vandor::keyfall
