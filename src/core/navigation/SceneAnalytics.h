#pragma once

#include <string_view>

namespace vandor::keyfall {

// Where navigation records every screen and popup it opens. The analytics
// helper implements it; without one, nothing is recorded.
class SceneAnalytics {
  public:
    virtual ~SceneAnalytics() = default;
    virtual void LogOpenScene(std::string_view sceneName) = 0;
};

}  // namespace vandor::keyfall
