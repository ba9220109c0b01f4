#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Widget.h"

namespace vandor::engine {

class ToggleGroup;

// An on/off switch; its "checkmark" child is shown exactly when it is on. A tap
// flips it, or, in a group, switches it on and the group's others off.
class Toggle : public Image {
  public:
    explicit Toggle(std::string name = {}, SpriteVisual background = {},
                    SpriteVisual checkmark = {});
    ~Toggle() override;

    bool IsOn() const { return isOn_; }
    // Raises ValueChanged when the state changes.
    void SetIsOn(bool on);
    Image& Checkmark() { return checkmark_; }
    Event<bool>& ValueChanged() { return valueChanged_; }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // What a tap on it does.
    void Tap();

    // nullptr leaves its group.
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return group_; }

  private:
    friend class ToggleGroup;

    Image checkmark_;
    bool isOn_ = false;
    bool interactable_ = true;
    ToggleGroup* group_ = nullptr;
    Event<bool> valueChanged_;
};

// Toggles of which at most one is on (exactly one once one was switched on,
// unless switching off is allowed).
class ToggleGroup {
  public:
    ToggleGroup() = default;
    ~ToggleGroup();
    ToggleGroup(const ToggleGroup&) = delete;
    ToggleGroup& operator=(const ToggleGroup&) = delete;

    bool allowSwitchOff = false;

    const std::vector<Toggle*>& Toggles() const { return toggles_; }
    // The toggle that is on, else nullptr.
    Toggle* ActiveToggle() const;

  private:
    friend class Toggle;
    void Add(Toggle& toggle);
    void Remove(Toggle& toggle);
    void TurnedOn(Toggle& toggle);

    std::vector<Toggle*> toggles_;
};

}  // namespace vandor::engine
