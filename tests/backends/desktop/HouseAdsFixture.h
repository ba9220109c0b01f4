#pragma once

// The house ads as the desktop host wires them: a card and a banner on a headless device,
// both shown by one network, on a clock the test steps.

#include <gtest/gtest.h>

#include "backends/desktop/ads/HouseAdBanner.h"
#include "backends/desktop/ads/HouseAdCard.h"
#include "backends/desktop/ads/HouseAdNetwork.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/ManualClock.h"

namespace vandor::backends::desktop {

struct HouseAdsFixture : ::testing::Test {
    headless::ManualClock clock{1.0f / 64.0f};
    headless::HeadlessDevice device;
    HouseAdCard card{clock, device};
    HouseAdBanner banner{device};
    HouseAdNetwork network{card, banner};
};

}  // namespace vandor::backends::desktop
