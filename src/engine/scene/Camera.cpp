/*
 * Converts between screen pixels and world units by way of the view's centre and half extents,
 * with the width following from the screen's shape.
 */
#include "engine/scene/Camera.h"

namespace vandor::engine {

float Camera::HalfWidth(float screenWidth, float screenHeight) const {
    return screenHeight <= 0.0f ? 0.0f : orthographicSize_ * screenWidth / screenHeight;
}

Vec3 Camera::ScreenToWorld(Vec2 pixel, float screenWidth, float screenHeight) const {
    const Vec3 centre = WorldPosition();
    if (screenWidth <= 0.0f || screenHeight <= 0.0f) {
        return centre;
    }
    const float halfWidth = HalfWidth(screenWidth, screenHeight);
    // With size 5 on a 2000 by 1000 screen, pixel (1500, 750) lies 5 right of and 2.5 above the
    // centre.
    return {centre.x + (pixel.x / screenWidth - 0.5f) * 2.0f * halfWidth,
            centre.y + (pixel.y / screenHeight - 0.5f) * 2.0f * orthographicSize_, 0.0f};
}

Vec2 Camera::WorldToScreen(Vec3 world, float screenWidth, float screenHeight) const {
    const Vec3 centre = WorldPosition();
    const float halfWidth = HalfWidth(screenWidth, screenHeight);
    // Both extents are divisors below.
    if (halfWidth <= 0.0f || orthographicSize_ <= 0.0f) {
        return {};
    }
    return {((world.x - centre.x) / (2.0f * halfWidth) + 0.5f) * screenWidth,
            ((world.y - centre.y) / (2.0f * orthographicSize_) + 0.5f) * screenHeight};
}

}  // namespace vandor::engine
