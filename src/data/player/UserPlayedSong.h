#pragma once

#include <string>

namespace vandor::keyfall {

// A song the player has finished at least once.
struct UserPlayedSong {
    std::string storeId;
    int songId = 0;
    int numViewAd = 0;  // rewarded videos the song still needed when first played

    bool operator==(const UserPlayedSong&) const = default;
};

}  // namespace vandor::keyfall
