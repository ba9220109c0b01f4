// The diamond ledger's lines are what the long soak balances, so each change the profile
// takes is one line with the balance before and after, and one it does not take is no line.

#include "data/game/DiamondLedger.h"

#include <gtest/gtest.h>

#include "data/game/RecordingProfile.h"
#include "engine/core/Log.h"

namespace vandor::keyfall {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// A profile without a record: every change is ignored.
class ClosedProfile : public RecordingProfile {
  public:
    void SetCurrentDiamond(int /*value*/) override {}
};

TEST(DiamondLedger, LogsEachChangeWithTheBalanceBeforeAndAfter) {
    RecordingProfile profile;
    profile.diamonds = 7;
    const LogCapture log;
    ChangeDiamonds(profile, 5, "video reward");
    ChangeDiamonds(profile, -10, "continue");
    EXPECT_EQ(profile.diamonds, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Diamond ledger: +5 video reward, 7 -> 12"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Diamond ledger: -10 continue, 12 -> 2"));
}

TEST(DiamondLedger, AChangeTheProfileDoesNotTakeIsNoLedgerLine) {
    ClosedProfile profile;
    profile.diamonds = 7;
    const LogCapture log;
    ChangeDiamonds(profile, -10, "continue");
    EXPECT_EQ(profile.diamonds, 7);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "-10 continue not taken, the balance stays 7"));
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Diamond ledger"));
}

}  // namespace
}  // namespace vandor::keyfall
