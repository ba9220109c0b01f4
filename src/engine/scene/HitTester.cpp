/*
 * Finds which nodes lie under a world point. Each area adds itself to the tester when made and
 * removes itself when destroyed, so the tester must outlive its areas. Rectangles are computed
 * from the node at each test, so moved or scaled nodes need no update.
 */
#include "engine/scene/HitTester.h"

#include <algorithm>
#include <cmath>

namespace vandor::engine {

HitArea::HitArea(HitTester& tester, Node& owner, int layer)
    : tester_(tester), owner_(owner), layer_(layer) {
    tester_.Register(*this);
}

HitArea::~HitArea() {
    tester_.Unregister(*this);
}

Rect HitArea::WorldRect() const {
    const Vec3 scale = owner_.WorldScale();
    const Vec3 centre = owner_.TransformPoint({offset_.x, offset_.y, 0.0f});
    // A mirrored node has a negative scale; the absolute value keeps the size positive, as
    // Rect::Contains needs.
    const float width = std::fabs(size_.x * scale.x);
    const float height = std::fabs(size_.y * scale.y);
    return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

bool HitArea::Contains(Vec3 world) const {
    return WorldRect().Contains({world.x, world.y});
}

std::vector<Node*> HitTester::HitAll(Vec3 world, int layer) const {
    std::vector<Node*> hits;
    for (const HitArea* area : areas_) {
        if (area->Layer() == layer && area->Enabled() && area->Owner().ActiveInHierarchy() &&
            area->Contains(world)) {
            hits.push_back(&area->Owner());
        }
    }
    return hits;
}

// Where areas overlap, the one created first wins.
Node* HitTester::Hit(Vec3 world, int layer) const {
    for (const HitArea* area : areas_) {
        if (area->Layer() == layer && area->Enabled() && area->Owner().ActiveInHierarchy() &&
            area->Contains(world)) {
            return &area->Owner();
        }
    }
    return nullptr;
}

void HitTester::Unregister(HitArea& area) {
    // Removal keeps the others in creation order, which Hit relies on.
    areas_.erase(std::remove(areas_.begin(), areas_.end(), &area), areas_.end());
}

}  // namespace vandor::engine
