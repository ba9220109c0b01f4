#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Visuals.h"

namespace vandor::engine {

class Node;

// A weak reference that notices when its node is destroyed (tweens and delayed
// work hold these instead of raw pointers).
class NodeRef {
  public:
    NodeRef() = default;
    Node* Get() const { return alive_.expired() ? nullptr : *alive_.lock(); }
    explicit operator bool() const { return Get() != nullptr; }

  private:
    friend class Node;
    explicit NodeRef(std::weak_ptr<Node*> alive) : alive_(std::move(alive)) {}
    std::weak_ptr<Node*> alive_;
};

// One object of the scene: a name, a place in the hierarchy, a position and
// scale (no rotation), an active flag, a group alpha and optional visuals.
// Whoever creates a node owns it; the hierarchy links do not own. A destroyed
// node leaves its parent and orphans its children.
class Node {
  public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    NodeRef Ref() const { return NodeRef(alive_); }

    Node* Parent() const { return parent_; }
    const std::vector<Node*>& Children() const { return children_; }
    // Keeps the local position and scale (they now count in the new parent's space).
    void SetParent(Node* parent);
    Node* FindChild(std::string_view name) const;

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position) { localPosition_ = position; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) { localScale_ = scale; }
    Vec3 WorldPosition() const;
    Vec3 WorldScale() const;
    void SetWorldPosition(Vec3 position);
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    bool ActiveSelf() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool ActiveInHierarchy() const;

    // Multiplies down the hierarchy, like a canvas group.
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    float AlphaInHierarchy() const;

    // Children draw in order of this value, then in child order.
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }

    SpriteVisual* Sprite() { return sprite_ ? &*sprite_ : nullptr; }
    const SpriteVisual* Sprite() const { return sprite_ ? &*sprite_ : nullptr; }
    SpriteVisual& AddSprite(SpriteVisual sprite = {});
    TextVisual* Text() { return text_ ? &*text_ : nullptr; }
    const TextVisual* Text() const { return text_ ? &*text_ : nullptr; }
    TextVisual& AddText(TextVisual text = {});

  private:
    void DetachChild(Node* child);

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vec3 localPosition_;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    bool active_ = true;
    float alpha_ = 1.0f;
    int sortOrder_ = 0;
    std::optional<SpriteVisual> sprite_;
    std::optional<TextVisual> text_;
    std::shared_ptr<Node*> alive_;
};

}  // namespace vandor::engine
