#pragma once

namespace vandor::engine {

// A scene's opening and closing animation. The screen stack plays it and waits
// for the duration it reports before it treats the change as done (and, when
// closing, before it deactivates the scene).
class SceneMotion {
  public:
    virtual ~SceneMotion() = default;

    // Start the show or hide animation; the result is its length in seconds
    // (0: nothing to wait for).
    virtual float PlayShow() = 0;
    virtual float PlayHide() = 0;
};

}  // namespace vandor::engine
