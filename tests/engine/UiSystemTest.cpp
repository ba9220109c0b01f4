/*
 * Checks the hooks that UiSystem runs after a button click: they follow the button's own handlers
 * in the order they were added, and the token from AddAfterClickHook removes just that hook.
 */
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessHost.h"
#include "engine/ui/Button.h"

namespace vandor::engine {
namespace {

TEST(UiSystem, AfterClickHooksFollowTheButtonsOwnActionsUntilRemoved) {
    backends::headless::HeadlessHost host;
    auto& ui = host.Context().Get<UiSystem>();
    std::vector<std::string> calls;
    Button button(ui, "button");
    button.AddOnClick([&] { calls.push_back("action"); });
    const EventToken first = ui.AddAfterClickHook([&] { calls.push_back("first hook"); });
    ui.AddAfterClickHook([&] { calls.push_back("second hook"); });
    button.Click();
    ui.RemoveAfterClickHook(first);
    button.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"action", "first hook", "second hook", "action",
                                               "second hook"}));
}

TEST(UiSystem, AHookMayRemoveItselfWhileItRuns) {
    backends::headless::HeadlessHost host;
    auto& ui = host.Context().Get<UiSystem>();
    int runs = 0;
    // Declared before the hook exists because the lambda captures it by reference; the real token
    // is assigned before the first click makes the lambda read it.
    EventToken once = EventToken::None;
    once = ui.AddAfterClickHook([&] {
        ++runs;
        ui.RemoveAfterClickHook(once);
    });
    Button button(ui, "button");
    button.Click();
    button.Click();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace vandor::engine
