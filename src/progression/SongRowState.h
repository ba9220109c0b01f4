#pragma once

namespace vandor::keyfall {

// What a song row shows: the play group, the stars still missing, or the price.
enum class SongRowState {
    Unlocked,  // opened by stars or bought
    Locked,    // more stars open it
    BuyOnly,   // only diamonds open it (a negative star threshold)
};

}  // namespace vandor::keyfall
