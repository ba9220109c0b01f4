#include "screens/menu/RewardDetailView.h"

#include <gtest/gtest.h>

namespace vandor::keyfall {
namespace {

TEST(RewardDetailViewTest, ShowsTheRewardsPictureAndAmountAndTakesTheNextOne) {
    RewardDetailView view;
    view.SetReward("InGame/diamond", 25);
    EXPECT_EQ(view.RewardIcon().Sprite()->image, "InGame/diamond");
    EXPECT_EQ(view.RewardValue().GetText(), "25");
    // A reused view (a recycled achievement row) shows only the new reward.
    view.SetReward("Menu/star", 3);
    EXPECT_EQ(view.RewardIcon().Sprite()->image, "Menu/star");
    EXPECT_EQ(view.RewardValue().GetText(), "3");
    // The amount sits beside the picture, not over it.
    EXPECT_GE(view.RewardValue().LocalPosition().x, view.RewardIcon().Size().x);
}

}  // namespace
}  // namespace vandor::keyfall
