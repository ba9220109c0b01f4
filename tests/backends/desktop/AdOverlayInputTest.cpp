/*
 * Checks who gets an SDL event while a house ad is up: Handle returns true when the ad takes it
 * and false when it is left to the screen beneath. A showing card takes pointer presses and keys
 * until it closes, while a banner takes only a press that begins on it and that press's release.
 * The tests read opened links from the fixture's device.
 */
#include "backends/desktop/ads/AdOverlayInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/HouseAdsFixture.h"

namespace vandor::backends::desktop {
namespace {

using platform::AdFormat;

// SDL sets which to SDL_TOUCH_MOUSEID on mouse events it makes from touches; the default 0 stands
// for an ordinary mouse.
SDL_Event MouseButton(Uint32 type, engine::Vec2 at, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    return event;
}

SDL_Event Key(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    return event;
}

// Window positions stand for canvas ones, so the events name canvas points.
struct AdOverlayInputTest : HouseAdsFixture {
    AdOverlayInputTest() {
        // The card and the banner get different links, so an opened address tells which of them
        // was pressed.
        card.SetPromotionSource([] {
            return std::optional<HousePromotion>(
                {"Try the new boards", "", "https://promo.test/card"});
        });
        banner.SetPromotionSource([] {
            return std::optional<HousePromotion>(
                {"Play every day", "", "https://promo.test/daily"});
        });
    }
    std::unique_ptr<platform::Ad> Shown(AdFormat format) {
        // Loading comes first, then one step of the clock, the card and the network, and only then
        // Show.
        auto ad = network.Load(format, "unit", [](platform::AdEvent) {});
        clock.Advance();
        card.Update();
        network.Pump();
        ad->Show();
        return ad;
    }

    AdOverlayInput input{card, banner, nullptr, [](float x, float y) {
                             return std::optional<engine::Vec2>({x, y});
                         }};
    // Half the banner's own height, so the point stays on it if kHeight changes.
    const engine::Vec2 onBanner{540.0f, HouseAdBanner::kHeight / 2.0f};
    const engine::Vec2 beside{540.0f, 1000.0f};
};

TEST_F(AdOverlayInputTest, AShowingCardTakesEveryPointerAndKeyAndEscapeClosesIt) {
    auto ad = Shown(AdFormat::RewardedVideo);
    ASSERT_TRUE(card.IsShowing());
    EXPECT_TRUE(input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, beside)));
    EXPECT_TRUE(input.Handle(Key(SDL_SCANCODE_D))) << "the board's keys do not reach it";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input.Handle(quit)) << "closing the window still works";
    EXPECT_TRUE(input.Handle(Key(SDL_SCANCODE_ESCAPE)));
    EXPECT_FALSE(card.IsShowing());
    EXPECT_FALSE(input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, beside)))
        << "once closed, the screen has its pointer back";
}

TEST_F(AdOverlayInputTest, APressOnTheBannerIsItsOwnUntilTheRelease) {
    struct Case {
        const char* name;
        engine::Vec2 press;
        engine::Vec2 release;
        Uint32 which;
        bool taken;
        std::vector<std::string> opened;
    };
    // The press decides for the release too: a release off the banner is still taken but opens
    // nothing, and one on it is left alone when the press began elsewhere.
    const std::vector<Case> cases = {
        {"pressed and released on it", onBanner, onBanner, 0, true, {"https://promo.test/daily"}},
        {"released beside it", onBanner, beside, 0, true, {}},
        {"pressed beside it", beside, onBanner, 0, false, {}},
        {"a touch's copy as a mouse", onBanner, onBanner, SDL_TOUCH_MOUSEID, false, {}},
    };
    auto ad = Shown(AdFormat::Banner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one device and one shown banner, so links from the row before must go
        // first.
        device.openedUrls.clear();
        EXPECT_EQ(input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, c.press, c.which)), c.taken);
        EXPECT_EQ(input.Handle(MouseButton(SDL_MOUSEBUTTONUP, c.release, c.which)), c.taken);
        EXPECT_EQ(device.openedUrls, c.opened);
    }
}

}  // namespace
}  // namespace vandor::backends::desktop
