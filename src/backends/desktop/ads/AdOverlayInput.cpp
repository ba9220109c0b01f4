/*
 * Offers each SDL event to the house ads and reports whether one of them took it. The card is
 * asked first and, while it shows, takes mouse, finger, key-down and text events, so the banner
 * gets pointer events only when the card is down. A banner tap is a press and a release from the
 * same source, remembered in bannerPress_ between the two events. Positions go through toCanvas_
 * first, and a point with no canvas position taps nothing.
 */
#include "backends/desktop/ads/AdOverlayInput.h"

#include <utility>

#include <SDL_video.h>

namespace vandor::backends::desktop {

AdOverlayInput::AdOverlayInput(HouseAdCard& card, HouseAdBanner& banner, SDL_Window* window,
                               WindowToCanvas toCanvas)
    : card_(card), banner_(banner), window_(window), toCanvas_(std::move(toCanvas)) {}

bool AdOverlayInput::Handle(const SDL_Event& event) {
    return HandleCardEvent(event) || HandleBannerEvent(event);
}

std::optional<engine::Vec2> AdOverlayInput::FingerToCanvas(
    const SDL_TouchFingerEvent& finger) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    // SDL gives finger positions as fractions of the window, so they are scaled up first: x 0.5 in
    // a window 540 wide becomes 270.
    return toCanvas_(finger.x * static_cast<float>(windowWidth),
                     finger.y * static_cast<float>(windowHeight));
}

bool AdOverlayInput::HandleCardEvent(const SDL_Event& event) {
    if (!card_.IsShowing()) {
        return false;
    }
    switch (event.type) {
        case SDL_MOUSEBUTTONUP:
            // A mouse event SDL made from a touch is swallowed without tapping, since the finger's
            // own event already taps.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                if (const auto point = toCanvas_(static_cast<float>(event.button.x),
                                                 static_cast<float>(event.button.y))) {
                    card_.Tap(*point);
                }
            }
            return true;
        case SDL_FINGERUP:
            if (const auto point = FingerToCanvas(event.tfinger)) {
                card_.Tap(*point);
            }
            return true;
        case SDL_KEYDOWN:
            // Key repeats are ignored, so holding Escape closes the card on the first press only;
            // other keys are swallowed with no effect.
            if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE && event.key.repeat == 0) {
                card_.Close();
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_TEXTINPUT:
            return true;
        default:
            return false;
    }
}

bool AdOverlayInput::HandleBannerEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            return BannerPointer(
                TouchSource::Mouse(), event.type == SDL_MOUSEBUTTONDOWN,
                toCanvas_(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            return BannerPointer(TouchSource::Finger(event.tfinger.touchId, event.tfinger.fingerId),
                                 event.type == SDL_FINGERDOWN, FingerToCanvas(event.tfinger));
        default:
            return false;
    }
}

bool AdOverlayInput::BannerPointer(TouchSource source, bool down,
                                   std::optional<engine::Vec2> canvasPoint) {
    if (down) {
        if (!canvasPoint || !banner_.Contains(*canvasPoint)) {
            return false;
        }
        bannerPress_ = source;
        return true;
    }
    // Matching the source lets another finger lifted during a banner press pass on to the screen.
    if (bannerPress_ != source) {
        return false;
    }
    bannerPress_.reset();
    // Released off the banner: the tap is withdrawn, as on a phone.
    if (canvasPoint) {
        banner_.Tap(*canvasPoint);
    }
    // Taken even when the release missed the banner, because the screen never saw the press that
    // goes with it.
    return true;
}

}  // namespace vandor::backends::desktop
