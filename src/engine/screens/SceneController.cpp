/*
 * Supplies the default lifecycle steps of a scene, arranged so that the first opening sets up in
 * OnFirstFrame and later ones in OnActivate.
 */
#include "engine/screens/SceneController.h"

#include <stdexcept>

#include "engine/screens/ScreenStack.h"

namespace vandor::engine {

SceneController::SceneController(GameContext& context) : context_(context) {}

SceneController::~SceneController() = default;

ScreenStack& SceneController::Stack() {
    // ScreenStack::Create sets stack_ only after the factory returns, so calling this from a
    // constructor throws.
    if (stack_ == nullptr) {
        throw std::logic_error("a scene controller has no stack before it is created by one");
    }
    return *stack_;
}

void SceneController::OnActivate() {
    if (started_) {
        OnSetup();
    }
}

void SceneController::OnReceiveData(const SceneData&) {}

void SceneController::OnFirstFrame() {
    OnSetup();
    started_ = true;
}

void SceneController::OnBack() {
    Stack().Close();
}

}  // namespace vandor::engine
