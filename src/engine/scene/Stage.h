#pragma once

#include <vector>

#include "engine/core/GameContext.h"
#include "engine/scene/Camera.h"

namespace vandor::engine {

// What is on screen, back to front: each layer is a node tree seen through a
// camera, or (without a camera) a canvas laid out in reference units
// (kCanvasWidth x kCanvasHeight, portrait 9:16). Renderers draw it; they never
// change it.
class Stage : public Singleton<Stage> {
  public:
    static constexpr float kCanvasWidth = 1080.0f;
    static constexpr float kCanvasHeight = 1920.0f;

    struct Layer {
        const Node* root = nullptr;
        const Camera* camera = nullptr;
        int order = 0;
    };

    explicit Stage(GameContext&) {}

    // Layers with a lower order draw first. The caller keeps root and camera alive
    // until it removes the layer.
    void AddLayer(const Node& root, const Camera* camera, int order);
    void RemoveLayer(const Node& root);
    const std::vector<Layer>& Layers() const { return layers_; }

  private:
    std::vector<Layer> layers_;
};

}  // namespace vandor::engine
