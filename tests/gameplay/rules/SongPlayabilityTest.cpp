/*
 * Checks that a bundle fit for a run gets an empty answer, and that one with a missing part or a
 * zero value gets a reason that names it. Each case spoils a single field of a playable bundle, so
 * the reason can only come from that field.
 */
#include "gameplay/rules/SongPlayability.h"

#include <gtest/gtest.h>

#include "gameplay/BoardTestSupport.h"

namespace vandor::keyfall {
namespace {

SongTileData PlayableBundle() {
    SongTileData bundle;
    bundle.songDataModel = std::make_shared<SongDataModel>();
    bundle.songDataModel->tickPerTile = testing::kTicksPerTile;
    bundle.songDataModel->speedModifier = 1.0f;
    bundle.titledata = testing::Singles(10);
    bundle.BPM = testing::kTestBpm;
    bundle.tickPerQuarterNote = 480;
    return bundle;
}

struct RefusalCase {
    const char* name;
    void (*spoil)(SongTileData&);
    const char* reason;
};

TEST(SongPlayability, NamesWhatKeepsABundleFromDrivingARun) {
    EXPECT_EQ(WhyBundleUnplayable(PlayableBundle()), "");
    const RefusalCase cases[] = {
        {"no song", [](SongTileData& b) { b.songDataModel.reset(); }, "no song record"},
        {"no tiles", [](SongTileData& b) { b.titledata.clear(); }, "no tiles"},
        {"no tempo (a bundle made on a device)", [](SongTileData& b) { b.BPM = 0.0f; }, "no tempo"},
        {"no division", [](SongTileData& b) { b.tickPerQuarterNote = 0; },
         "ticks per quarter note"},
        {"no tick-per-tile", [](SongTileData& b) { b.songDataModel->tickPerTile = 0; },
         "tick-per-tile"},
        {"no speed", [](SongTileData& b) { b.songDataModel->speedModifier = 0.0f; },
         "speed modifier"},
    };
    for (const RefusalCase& c : cases) {
        // Built anew for each case: a copied bundle would share its song record through the
        // pointer, and a zero written there would spoil the later cases too.
        SongTileData bundle = PlayableBundle();
        c.spoil(bundle);
        const std::string why = WhyBundleUnplayable(bundle);
        // Looks for a part of the text, so the wording around it is free to change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
}  // namespace vandor::keyfall
