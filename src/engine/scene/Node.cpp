/*
 * Computes world position, scale, activity and alpha by walking up the parents on each call;
 * nothing is cached, so moving a parent needs no update of its children. SetParent, DetachChild
 * and the destructor keep both ends of a link in step: a node's parent_ and that parent's
 * children_ change within one call.
 */
#include "engine/scene/Node.h"

#include <algorithm>

namespace vandor::engine {

namespace {
// A scale of 0 on an axis has no inverse; 0 stands in so that the division puts no infinity or NaN
// into a local position.
float SafeDivide(float value, float by) {
    return by == 0.0f ? 0.0f : value / by;
}
}  // namespace

Node::Node(std::string name) : name_(std::move(name)), alive_(std::make_shared<Node*>(this)) {}

Node::~Node() {
    // Dropped first, so every NodeRef already reads null while the links are taken apart.
    alive_.reset();
    if (parent_ != nullptr) {
        parent_->DetachChild(this);
    }
    for (Node* child : children_) {
        child->parent_ = nullptr;
    }
}

void Node::SetParent(Node* parent) {
    if (parent == parent_ || parent == this) {
        return;
    }
    if (parent_ != nullptr) {
        parent_->DetachChild(this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
}

void Node::DetachChild(Node* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    child->parent_ = nullptr;
}

// Searches direct children only; among equal names the first in child order wins.
Node* Node::FindChild(std::string_view name) const {
    for (Node* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

Vec3 Node::WorldScale() const {
    return parent_ == nullptr ? localScale_ : engine::Scale(parent_->WorldScale(), localScale_);
}

Vec3 Node::WorldPosition() const {
    return parent_ == nullptr ? localPosition_ : parent_->TransformPoint(localPosition_);
}

Vec3 Node::TransformPoint(Vec3 local) const {
    return WorldPosition() + engine::Scale(local, WorldScale());
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    const Vec3 origin = WorldPosition();
    const Vec3 scale = WorldScale();
    const Vec3 offset = world - origin;
    return {SafeDivide(offset.x, scale.x), SafeDivide(offset.y, scale.y),
            SafeDivide(offset.z, scale.z)};
}

// With a parent at x = 10 and scale 2, world x = 16 is stored as (16 - 10) / 2 = 3, and
// WorldPosition gives back 10 + 3 * 2 = 16.
void Node::SetWorldPosition(Vec3 position) {
    localPosition_ = parent_ == nullptr ? position : parent_->InverseTransformPoint(position);
}

bool Node::ActiveInHierarchy() const {
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        if (!node->active_) {
            return false;
        }
    }
    return true;
}

float Node::AlphaInHierarchy() const {
    float alpha = 1.0f;
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        alpha *= node->alpha_;
    }
    return alpha;
}

SpriteVisual& Node::AddSprite(SpriteVisual sprite) {
    sprite_ = std::move(sprite);
    return *sprite_;
}

TextVisual& Node::AddText(TextVisual text) {
    text_ = std::move(text);
    return *text_;
}

}  // namespace vandor::engine
