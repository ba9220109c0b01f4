/*
 * Switches toggles and keeps a group to one that is on. SetIsOn reports to the group through
 * TurnedOn, which calls SetIsOn(false) on the others; that call does not report back, so the
 * exchange ends there. Toggle and group point at each other without owning, and each destructor
 * clears the other's pointer.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace vandor::engine {

Toggle::Toggle(std::string name, SpriteVisual background, SpriteVisual checkmark)
    : Image(std::move(name), std::move(background)), checkmark_("checkmark", std::move(checkmark)) {
    checkmark_.SetParent(this);
    checkmark_.SetActive(false);
}

Toggle::~Toggle() {
    SetGroup(nullptr);
}

void Toggle::SetIsOn(bool on) {
    checkmark_.SetActive(on);
    if (on == isOn_) {
        return;
    }
    // Set before the group and listeners run, so they read the new state and a nested call with
    // the same value stops above.
    isOn_ = on;
    // The others go off before anyone hears of this one.
    if (on && group_ != nullptr) {
        group_->TurnedOn(*this);
    }
    valueChanged_.Raise(on);
}

void Toggle::Tap() {
    if (!interactable_) {
        return;
    }
    // Only taps are held back here; SetIsOn(false) still switches off a group's last toggle.
    if (group_ != nullptr && isOn_ && !group_->allowSwitchOff) {
        return;
    }
    SetIsOn(!isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == group_) {
        return;
    }
    if (group_ != nullptr) {
        group_->Remove(*this);
    }
    group_ = group;
    if (group_ != nullptr) {
        group_->Add(*this);
        // A toggle that joins while on wins over the one already on.
        if (isOn_) {
            group_->TurnedOn(*this);
        }
    }
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* toggle : toggles_) {
        toggle->group_ = nullptr;
    }
}

Toggle* ToggleGroup::ActiveToggle() const {
    const auto on = std::find_if(toggles_.begin(), toggles_.end(),
                                 [](const Toggle* toggle) { return toggle->IsOn(); });
    return on != toggles_.end() ? *on : nullptr;
}

void ToggleGroup::Add(Toggle& toggle) {
    toggles_.push_back(&toggle);
}

void ToggleGroup::Remove(Toggle& toggle) {
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), &toggle), toggles_.end());
}

void ToggleGroup::TurnedOn(Toggle& toggle) {
    // A copy, checked again before each use: a listener may take toggles out.
    const std::vector<Toggle*> others = toggles_;
    for (Toggle* other : others) {
        const bool stillHere = std::find(toggles_.begin(), toggles_.end(), other) != toggles_.end();
        if (other != &toggle && stillHere) {
            other->SetIsOn(false);
        }
    }
}

}  // namespace vandor::engine
