#pragma once

#include <string>
#include <vector>

#include "records/Enums.h"

namespace vandor::keyfall {

// One song of the catalogue. Referenced, never copied, by levels and tile bundles.
struct SongDataModel {
    int ID = 0;
    std::string name;
    std::string author;
    std::string songURL;
    std::string storeID;
    int version = 0;
    int pricePrimary = 0;
    int starsToUnlock = 0;
    int numNeedViewAd = 0;
    float maxBPM = 0.0f;
    int tickPerTile = 0;
    float speedModifier = 0.0f;
    std::vector<float> speedPerStar;
    SongItemType type = SongItemType::Normal;

    bool operator==(const SongDataModel&) const = default;
};

}  // namespace vandor::keyfall
