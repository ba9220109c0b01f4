// The message box's data: which constructor records which style and buttons.

#include "core/navigation/MessageBoxDataModel.h"

#include <gtest/gtest.h>

namespace vandor::keyfall {
namespace {

// Separate counters for the two actions reveal a swap that a single counter would hide.
TEST(MessageBoxDataModelTest, EachConstructorRecordsItsStyleAndButtons) {
    int yes = 0;
    int no = 0;
    const MessageBoxDataModel twoButtons(
        "Sure?", "Yes", [&] { ++yes; }, "No", [&] { ++no; });
    EXPECT_EQ(twoButtons.style, PopUpStyle::YES_NO);
    EXPECT_EQ(twoButtons.messageYes, "Yes");
    EXPECT_EQ(twoButtons.messageNo, "No");
    twoButtons.OnNoButtonClicked();
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0) << "each label keeps its own action";

    // A notice has one action, stored in the Yes slot although its label is empty; calling it
    // raises yes from 0 to 1.
    const MessageBoxDataModel notice("Saved", [&] { ++yes; });
    EXPECT_EQ(notice.style, PopUpStyle::OK);
    EXPECT_EQ(notice.message, "Saved");
    EXPECT_TRUE(notice.messageYes.empty() && notice.messageNo.empty()) << "no button shows";
    notice.OnYesButtonClicked();
    EXPECT_EQ(yes, 1);
    // Tests whether the callback is set, without calling it. A caller has to make the same check,
    // since a notice has no No action and a default model has no Yes action.
    EXPECT_FALSE(notice.OnNoButtonClicked);

    const MessageBoxDataModel empty;
    EXPECT_EQ(empty.style, PopUpStyle::OK);
    EXPECT_TRUE(empty.message.empty());
    EXPECT_FALSE(empty.OnYesButtonClicked);
}

}  // namespace
}  // namespace vandor::keyfall
