#include "backends/desktop/input/KeyTouchPoint.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "backends/headless/HeadlessHost.h"
#include "gameplay/RecordingServices.h"
#include "gameplay/board/InGameUIController.h"
#include "gameplay/board/KeyfallGamePlay.h"
#include "gameplay/match/MatchVisit.h"
#include "gameplay/ports/RewardedVideo.h"
#include "gameplay/run/Counter.h"
#include "loading/SaveBinarySongDataSystem.h"

namespace vandor::keyfall::desktop {
namespace {

using backends::desktop::KeyAction;
using backends::desktop::KeyTouchPoint;

// Keys played on a real run of the packaged sample song: a key must act
// exactly as a finger on the point it names.
class KeyTouchPointTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto bundle =
            SaveBinarySongDataSystem::LoadTileDataFromResource(host_.Resources(), "sample_ode");
        ASSERT_TRUE(bundle.has_value()) << "the packaged sample bundle is missing";
        bundle_ = std::move(*bundle);
        match_ = std::make_unique<MatchVisit>(
            host_.Context(),
            MatchServices{
                {achievements_, analytics_, highScores_, skins_, config_}, video_, 7u, {}},
            bundle_);
        match_->Open();
        for (int i = 0; i < 200 && !match_->IsReady(); ++i) {
            host_.Step();
        }
        ASSERT_TRUE(match_->IsReady());
        // The start tile waits out its loading before it takes a tap.
        for (int i = 0; i < 120 && !Board().StartObj().isClickable; ++i) {
            host_.Step();
        }
        ASSERT_TRUE(Board().StartObj().isClickable);
    }

    InGameUIController& Board() { return match_->Board(); }
    GameState State() { return match_->Gameplay().CurrentGameStage(); }
    int Score() { return host_.Context().Get<Counter>().GetQuantity(Counter::KeyScore); }

    // A key press and release, one frame each, as the desktop input gives them.
    bool Press(KeyAction action) {
        const auto point = KeyTouchPoint(Board(), action);
        if (!point) {
            return false;
        }
        host_.Input().Set({{1, platform::TouchPhase::Began, point->x, point->y}});
        host_.Step();
        host_.Input().Set({{1, platform::TouchPhase::Ended, point->x, point->y}});
        host_.Step();
        host_.Input().Clear();
        return true;
    }

    // Lets the board scroll until the lowest unplayed tile is in the lower half
    // of the screen, as a player waits for it.
    void WaitForLowest() {
        for (int frame = 0; frame < 1200; ++frame) {
            const float bottom = Board().GetBottomPosition().y;
            for (const NoteSimple* tile : Board().ListNoteActive()) {
                if (!tile->GetFinish()) {
                    if (tile->BoardY() < bottom + 960.0f) {
                        return;
                    }
                    break;
                }
            }
            host_.Step();
        }
    }

    const NoteSimple& Lowest() {
        for (const NoteSimple* tile : Board().ListNoteActive()) {
            if (!tile->GetFinish()) {
                return *tile;
            }
        }
        throw std::logic_error("no unplayed tile");
    }

    // A column no unplayed tile of the lowest row sits in.
    int EmptyColumnOfLowestRow() {
        const float row = Lowest().BoardY();
        for (int column = 0; column < 4; ++column) {
            bool taken = false;
            for (const NoteSimple* tile : Board().ListNoteActive()) {
                taken |= !tile->GetFinish() && tile->BoardY() == row && tile->indexColumn == column;
            }
            if (!taken) {
                return column;
            }
        }
        return -1;
    }

    static KeyAction ColumnKey(int column) {
        return static_cast<KeyAction>(static_cast<int>(KeyAction::Column0) + column);
    }

    backends::headless::HeadlessHost host_;
    RecordingAchievementLog achievements_;
    RecordingAnalyticsEvents analytics_;
    FixedHighScores highScores_;
    FixedSkinSelection skins_;
    GameConfigModel config_;
    NoRewardedVideo video_;
    SongTileData bundle_;
    std::unique_ptr<MatchVisit> match_;
};

TEST_F(KeyTouchPointTest, StartKeyPressesTheStartTileOnlyWhileItWaits) {
    EXPECT_EQ(State(), GameState::Initialized);
    ASSERT_TRUE(Press(KeyAction::PressStart));
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_FALSE(KeyTouchPoint(Board(), KeyAction::PressStart).has_value());
}

TEST_F(KeyTouchPointTest, TheRightColumnKeyPlaysTheLowestTile) {
    ASSERT_TRUE(Press(KeyAction::PressStart));
    for (int played = 1; played <= 6; ++played) {
        const NoteSimple& tile = Lowest();
        if (tile.isLongNote) {
            break;  // a long tile is held, not tapped: checked below
        }
        ASSERT_TRUE(Press(ColumnKey(tile.indexColumn)));
        EXPECT_TRUE(tile.GetFinish()) << "tile " << played;
        EXPECT_EQ(Score(), played);
        EXPECT_EQ(State(), GameState::Playing);
    }
}

TEST_F(KeyTouchPointTest, AWrongColumnKeyIsAWrongTap) {
    ASSERT_TRUE(Press(KeyAction::PressStart));
    const int wrong = EmptyColumnOfLowestRow();
    ASSERT_GE(wrong, 0);
    ASSERT_TRUE(Press(ColumnKey(wrong)));
    EXPECT_EQ(State(), GameState::GameOver);
    EXPECT_EQ(Board().RedTileCount(), 1u);
    EXPECT_EQ(Score(), 0);
}

// Before the start only the start tile's own column key does something: it starts the run.
TEST_F(KeyTouchPointTest, BeforeTheStartTheStartTilesColumnKeyStartsTheRunAndTheOthersDoNothing) {
    const int startColumn = Board().StartObj().indexColumn;
    for (int column = 0; column < 4; ++column) {
        if (column != startColumn) {
            EXPECT_FALSE(Press(ColumnKey(column))) << "column " << column;
        }
    }
    EXPECT_EQ(State(), GameState::Initialized);
    ASSERT_TRUE(Press(ColumnKey(startColumn)));
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(Score(), 0) << "the start tile scores nothing";
    EXPECT_FALSE(Board().StartObj().isClickable);
}

TEST_F(KeyTouchPointTest, HoldingTheKeyHoldsALongTile) {
    ASSERT_TRUE(Press(KeyAction::PressStart));
    // Play tap tiles with their keys until a long tile is the lowest.
    for (int i = 0; i < 60 && !Lowest().isLongNote; ++i) {
        WaitForLowest();
        ASSERT_TRUE(Press(ColumnKey(Lowest().indexColumn)));
        ASSERT_EQ(State(), GameState::Playing);
    }
    WaitForLowest();
    const auto* tile = dynamic_cast<const NoteMulti*>(&Lowest());
    ASSERT_NE(tile, nullptr) << "no long tile early in the sample song";
    const int before = Score();
    const auto point = KeyTouchPoint(Board(), ColumnKey(tile->indexColumn));
    ASSERT_TRUE(point.has_value());
    host_.Input().Set({{1, platform::TouchPhase::Began, point->x, point->y}});
    host_.Step();
    for (int frame = 0; frame < 600 && !tile->isMoveComplete; ++frame) {
        host_.Input().Set({{1, platform::TouchPhase::Stationary, point->x, point->y}});
        host_.Step();
    }
    EXPECT_TRUE(tile->isMoveComplete);
    EXPECT_EQ(Score(), before + tile->Data().score);
}

// Two column keys pressed about 4 ms apart reach the board in one frame: the
// second is judged against the board the first left, so it plays the next row.
TEST_F(KeyTouchPointTest, TwoColumnKeysInOneFramePlayTwoRowsInTheirOrder) {
    ASSERT_TRUE(Press(KeyAction::PressStart));
    int pairs = 0;
    for (int attempt = 0; attempt < 40 && pairs < 3; ++attempt) {
        WaitForLowest();
        const auto& tiles = Board().ListNoteActive();
        const auto lowest = std::find_if(tiles.begin(), tiles.end(),
                                         [](const NoteSimple* t) { return !t->GetFinish(); });
        ASSERT_TRUE(lowest != tiles.end() && lowest + 1 != tiles.end());
        const NoteSimple& first = **lowest;
        const NoteSimple& second = **(lowest + 1);
        if (first.isLongNote || second.isLongNote || first.BoardY() == second.BoardY() ||
            first.indexColumn == second.indexColumn) {
            // Not two tap tiles in two rows and columns: play the lowest one alone.
            ASSERT_TRUE(Press(ColumnKey(first.indexColumn)));
            ASSERT_EQ(State(), GameState::Playing);
            continue;
        }
        const int before = Score();
        const auto a = KeyTouchPoint(Board(), ColumnKey(first.indexColumn));
        ASSERT_TRUE(a.has_value());
        host_.Input().Set({{1, platform::TouchPhase::Began, a->x, a->y}});
        const auto b = KeyTouchPoint(Board(), ColumnKey(second.indexColumn));
        ASSERT_TRUE(b.has_value());
        host_.Input().Set({{1, platform::TouchPhase::Began, a->x, a->y},
                           {2, platform::TouchPhase::Began, b->x, b->y}});
        host_.Step();
        host_.Input().Set({{1, platform::TouchPhase::Ended, a->x, a->y},
                           {2, platform::TouchPhase::Ended, b->x, b->y}});
        host_.Step();
        host_.Input().Clear();
        ASSERT_EQ(State(), GameState::Playing) << "pair " << pairs;
        EXPECT_TRUE(first.GetFinish());
        EXPECT_TRUE(second.GetFinish());
        EXPECT_EQ(Score(), before + 2);
        ++pairs;
    }
    EXPECT_EQ(pairs, 3);
}

}  // namespace
}  // namespace vandor::keyfall::desktop
