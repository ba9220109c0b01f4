/*
 * Keeps the layer list sorted for drawing, with at most one entry per root.
 */
#include "engine/scene/Stage.h"

#include <algorithm>

namespace vandor::engine {

void Stage::AddLayer(const Node& root, const Camera* camera, int order) {
    // Adding a root again replaces its entry, which the stable sort then puts after layers of
    // equal order.
    RemoveLayer(root);
    layers_.push_back({&root, camera, order});
    std::stable_sort(layers_.begin(), layers_.end(),
                     [](const Layer& a, const Layer& b) { return a.order < b.order; });
}

void Stage::RemoveLayer(const Node& root) {
    layers_.erase(std::remove_if(layers_.begin(), layers_.end(),
                                 [&](const Layer& l) { return l.root == &root; }),
                  layers_.end());
}

}  // namespace vandor::engine
