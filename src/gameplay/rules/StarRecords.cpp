#include "gameplay/rules/StarRecords.h"

#include <cmath>
#include <limits>

namespace vandor::keyfall {

namespace {

// The products are taken in single precision before rounding up: 0.6 * 100 is
// a little above 60 there, so that threshold is 61. A product past the integer
// range (the out-of-reach entry of a very long song) saturates.
int CeilProduct(float factor, int count) {
    const float product = std::ceil(factor * static_cast<float>(count));
    if (product >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(product);
}

}  // namespace

StarRecords ComputeStarRecords(int tileCount, bool skinTrial) {
    StarRecords records;
    const int n = tileCount;
    if (n > 90) {
        records.thresholds = {CeilProduct(0.2f, n),
                              CeilProduct(0.4f, n),
                              CeilProduct(0.6f, n),
                              CeilProduct(0.8f, n),
                              n,
                              CeilProduct(100000.0f, n)};
    } else {
        records.thresholds = {CeilProduct(0.4f, n), CeilProduct(0.8f, n),
                              CeilProduct(1.2f, n), CeilProduct(1.6f, n),
                              CeilProduct(2.0f, n), CeilProduct(100000.0f, n)};
    }
    records.totalTiles = records.thresholds[4];
    if (skinTrial) {
        // The second threshold below the first closes every star interval.
        records.thresholds[0] = n;
        records.thresholds[1] = n - 1;
        records.totalTiles = n;
    }
    return records;
}

}  // namespace vandor::keyfall
