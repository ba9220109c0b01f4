#pragma once

// Every reward and spend of diamonds goes through here and is logged as one line, so a long
// session's log can be balanced against the player's record: the balance a record opens
// with, then each change with the balance before and after it.

#include <string_view>

#include "data/game/ProfilePort.h"

namespace vandor::keyfall {

// "Diamond ledger: balance N": the count of a record as it was read or made.
void LogDiamondBalance(int diamonds);

// Adds `change` (a reward above 0, a spend below) to the profile's diamonds and logs
// "Diamond ledger: +C <reason>, BEFORE -> AFTER". A change the profile did not take (no
// record yet) is logged as a warning and left out of the ledger.
void ChangeDiamonds(ProfilePort& profile, int change, std::string_view reason);

}  // namespace vandor::keyfall
