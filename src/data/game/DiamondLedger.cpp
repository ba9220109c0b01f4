/*
 * Writes the new total to the profile and then reads it back, so that the log shows the balance
 * the profile really holds.
 */
#include "data/game/DiamondLedger.h"

#include "engine/core/Log.h"

namespace vandor::keyfall {

void LogDiamondBalance(int diamonds) {
    engine::Log::Info("Diamond ledger: balance {}", diamonds);
}

void ChangeDiamonds(ProfilePort& profile, int change, std::string_view reason) {
    const int before = profile.CurrentDiamond();
    profile.SetCurrentDiamond(before + change);
    const int after = profile.CurrentDiamond();
    // With 50 held and a change of -20, only 30 read back counts as taken.
    if (after - before != change) {
        engine::Log::Warning("Diamond ledger: {:+} {} not taken, the balance stays {}", change,
                             reason, after);
        return;
    }
    engine::Log::Info("Diamond ledger: {:+} {}, {} -> {}", change, reason, before, after);
}

}  // namespace vandor::keyfall
