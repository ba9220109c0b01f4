// Toggles on their own and in groups: what a tap does and what is announced.

#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vandor::engine {
namespace {

// Three language options in a group, each noting its changes as "<name> on|off".
struct ToggleGroupFixture : ::testing::Test {
    ToggleGroupFixture() {
        for (const char* name : {"toggleEnglish", "toggleFrench", "toggleKorean"}) {
            auto& toggle = *toggles.emplace_back(std::make_unique<Toggle>(name));
            toggle.SetGroup(&group);
            // Capturing the toggle by reference works while the vector grows, because the vector
            // holds pointers and the toggles themselves do not move.
            toggle.ValueChanged().Subscribe([this, &toggle](bool on) {
                changes.push_back(toggle.Name() + (on ? " on" : " off"));
            });
        }
    }
    std::vector<std::string> Take() { return std::exchange(changes, {}); }
    Toggle& At(std::size_t i) { return *toggles[i]; }

    // Declared before the toggles so that it outlives them: a toggle leaves its group when it is
    // destroyed, and the group must still exist then.
    ToggleGroup group;
    std::vector<std::unique_ptr<Toggle>> toggles;
    std::vector<std::string> changes;
};

TEST(Toggle, ATapFlipsItAndOnlyChangesAreAnnounced) {
    Toggle box("box");
    std::vector<bool> changes;
    box.ValueChanged().Subscribe([&](bool on) { changes.push_back(on); });
    box.Tap();
    EXPECT_TRUE(box.IsOn());
    EXPECT_TRUE(box.Checkmark().ActiveSelf());
    // Setting the value it already has announces nothing, and neither does the tap on the disabled
    // toggle below. That leaves two entries for three taps and one set.
    box.SetIsOn(true);
    box.Tap();
    EXPECT_FALSE(box.Checkmark().ActiveSelf());
    box.SetInteractable(false);
    box.Tap();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ToggleGroupFixture, SwitchingOneOnSwitchesTheOthersOffFirst) {
    At(0).Tap();
    EXPECT_EQ(Take(), (std::vector<std::string>{"toggleEnglish on"}));
    At(1).Tap();
    EXPECT_EQ(Take(), (std::vector<std::string>{"toggleEnglish off", "toggleFrench on"}));
    EXPECT_EQ(group.ActiveToggle(), &At(1));

    // By default a group keeps one toggle on, so tapping that one has no effect. With
    // allowSwitchOff the same tap clears it, and the group is left with no active toggle.
    At(1).Tap();
    EXPECT_TRUE(At(1).IsOn()) << "the one that is on stays on";
    group.allowSwitchOff = true;
    At(1).Tap();
    EXPECT_EQ(group.ActiveToggle(), nullptr);
    Take();

    At(2).SetIsOn(true);
    // Leaving the group first lets two toggles be on at once. Joining again while on then acts
    // like switching on inside the group: the newcomer stays on and the other goes off.
    At(0).SetGroup(nullptr);
    At(0).SetIsOn(true);
    EXPECT_TRUE(At(2).IsOn()) << "out of the group, it leaves the others alone";
    At(0).SetGroup(&group);
    EXPECT_FALSE(At(2).IsOn()) << "joining while on switches the others off";

    // The pointer is reset in place, so the vector still has three entries while the group must
    // drop to two.
    toggles[1].reset();
    EXPECT_EQ(group.Toggles().size(), 2u) << "a destroyed toggle leaves its group";
}

}  // namespace
}  // namespace vandor::engine
