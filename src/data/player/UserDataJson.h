#pragma once

// The text form of the player's record: one compact JSON object, keys in field order.
// Reading starts from a new record, so a missing key or one of the wrong type keeps the new
// record's value; unknown keys are ignored. Unix seconds are written so they read back as the
// same double.

#include <optional>
#include <string>
#include <string_view>

#include "data/player/UserDataModel.h"

namespace vandor::keyfall {

std::string WriteUserData(const UserDataModel& record);
// Nothing, with the reason in `error` when given, when the text is not a JSON object.
std::optional<UserDataModel> ReadUserData(std::string_view text, std::string* error = nullptr);
// The player file's check of what it reads and keeps as a backup.
bool IsUserDataText(std::string_view text);

}  // namespace vandor::keyfall
