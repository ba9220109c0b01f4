#pragma once

#include <vector>

#include "engine/core/GameContext.h"
#include "engine/math/Vec.h"
#include "engine/scene/Node.h"

namespace vandor::engine {

class HitTester;

// A rectangular hit area on a named layer, attached to a node: its rectangle is
// `offset`/`size` in the node's local units, centred on offset like a box
// collider. It takes part in hit tests while enabled and its node is active.
class HitArea {
  public:
    HitArea(HitTester& tester, Node& owner, int layer);
    ~HitArea();
    HitArea(const HitArea&) = delete;
    HitArea& operator=(const HitArea&) = delete;

    Node& Owner() const { return owner_; }
    int Layer() const { return layer_; }
    Vec2 Size() const { return size_; }
    Vec2 Offset() const { return offset_; }
    void SetSize(Vec2 size) { size_ = size; }
    void SetOffset(Vec2 offset) { offset_ = offset; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // The area in world coordinates.
    Rect WorldRect() const;
    bool Contains(Vec3 world) const;

  private:
    HitTester& tester_;
    Node& owner_;
    int layer_;
    Vec2 size_;
    Vec2 offset_;
    bool enabled_ = true;
};

// Point hit tests against the hit areas of one layer, in world coordinates.
class HitTester : public Singleton<HitTester> {
  public:
    explicit HitTester(GameContext&) {}

    // The owners of every area on `layer` containing the point, in the order the
    // areas were created.
    std::vector<Node*> HitAll(Vec3 world, int layer) const;
    // The first of them, or none.
    Node* Hit(Vec3 world, int layer) const;

  private:
    friend class HitArea;
    void Register(HitArea& area) { areas_.push_back(&area); }
    void Unregister(HitArea& area);

    std::vector<HitArea*> areas_;
};

}  // namespace vandor::engine
