/*
 * Defines two string constants, inline so that all including files share one object for each.
 */
#pragma once

namespace vandor::keyfall::GameConsts {

inline constexpr const char* KEY_DAILY_REWARD = "DailyReward";
inline constexpr const char* ACHIEVEMENT_TAG_DAILY = "daily";

}  // namespace vandor::keyfall::GameConsts
