// The pieces of the game screen around the tiles: star row, skins and the
// board's pictures, stage layers, finger glows and the red tile.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/common/DiskResources.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "gameplay/BoardTestSupport.h"
#include "gameplay/board/SkinResources.h"
#include "gameplay/hud/RecordView.h"

namespace vandor::keyfall {
namespace {

using testing::BoardHarness;
using testing::Long;
using testing::Singles;
using testing::Tap;

// Runs the star row, the skin loader and the board's pictures on a headless host and reads the
// visible state back after a chosen number of frames or seconds. Three kinds of set-up carry most
// of it: a bare RecordView, a temporary skin folder on disk for the loader, and a full board whose
// picture names must follow the selected skin. The skin is chosen by replacing the harness's skins
// and then preparing a new game, in that order, because the selection is read while preparing.
// Other tests follow the layers the run object puts on the stage, the reuse of finger glows and
// the height of the red tile.
TEST(RecordView, ShowsTheFirstStarsAndLaysOutNowAndOnTheNextFrame) {
    backends::headless::HeadlessHost host;
    RecordView row(host.Context(), "stars", 5, {72.0f, 72.0f}, {24.0f, 0.0f});
    EXPECT_EQ(row.NumOn(), 0);
    // Building the row may already have laid it out, so the test counts from here instead of from
    // zero.
    const int layouts = row.RelayoutCount();
    row.ShowNumRecord(3, true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(row.Record(i).IsOn(), i < 3) << i;
        EXPECT_EQ(row.Record(i).Checkmark().ActiveSelf(), i < 3) << i;
    }
    EXPECT_EQ(row.RelayoutCount(), layouts + 1);
    host.Step();
    EXPECT_EQ(row.RelayoutCount(), layouts + 2);

    row.ShowNumRecord(6, true);
    EXPECT_EQ(row.NumOn(), 3) << "more stars than toggles changes nothing";
    row.ShowNumRecord(0, true);
    EXPECT_EQ(row.NumOn(), 0);
    // The grid puts the five cells side by side.
    EXPECT_FLOAT_EQ(row.Record(1).LocalPosition().x - row.Record(0).LocalPosition().x, 96.0f);
}

// The active flag and the alpha change at opposite ends of a fade: showing activates the row
// before the alpha rises, hiding deactivates it after the alpha has reached zero. A duration of 0
// applies both at once, with no frame needed.
TEST(RecordView, FadesInAndOut) {
    backends::headless::HeadlessHost host;
    RecordView row(host.Context(), "stars", 5, {72.0f, 72.0f}, {24.0f, 0.0f});
    row.SetVisible(false, 0.0f);
    EXPECT_FALSE(row.ActiveSelf());
    EXPECT_FLOAT_EQ(row.Alpha(), 0.0f);

    row.SetVisible(true, 0.25f);
    EXPECT_TRUE(row.ActiveSelf()) << "shown first, then faded in";
    // 0.125 s is half of the 0.25 s fade, hence an alpha near 0.5. The next 0.2 s brings the total
    // to 0.325 s, past the end, where the alpha must be exactly 1.
    host.RunFor(0.125f);
    EXPECT_NEAR(row.Alpha(), 0.5f, 0.08f);
    host.RunFor(0.2f);
    EXPECT_FLOAT_EQ(row.Alpha(), 1.0f);

    row.SetVisible(false, 0.25f);
    // 0.1 s is inside the 0.25 s fade, so the row must still be active; 0.3 s in total is past it.
    host.RunFor(0.1f);
    EXPECT_TRUE(row.ActiveSelf()) << "hidden only at the end of the fade";
    host.RunFor(0.2f);
    EXPECT_FALSE(row.ActiveSelf());
    EXPECT_FLOAT_EQ(row.Alpha(), 0.0f);
}

// The star count drives two things at once: the row lights that many stars, and the bubbles get a
// larger particle limit.
TEST(GameScreen, TheFirstStarFadesTheStarRowInAndStarsFeedTheBubbles) {
    BoardHarness run(Singles(100));
    run.gameplay.ResetGame();
    RecordView& row = *run.gameplay.Screen().hud.recordviewStars;
    EXPECT_FALSE(row.ActiveSelf());
    run.gameplay.ShowRecordProgress(1);
    EXPECT_TRUE(row.ActiveSelf());
    EXPECT_EQ(row.NumOn(), 1);
    const auto& bubble = *run.gameplay.Screen().board.particleBubble;
    // One star already sets the limit to 10, but the bubbles stay inactive until the second star
    // raises it to 30.
    EXPECT_EQ(bubble.MaxParticles(), 10);
    EXPECT_FALSE(bubble.ActiveSelf());
    run.gameplay.ShowRecordProgress(2);
    EXPECT_EQ(bubble.MaxParticles(), 30);
    EXPECT_TRUE(bubble.ActiveSelf());
    run.gameplay.ShowRecordProgress(4);
    EXPECT_EQ(bubble.MaxParticles(), 70);
    // The fifth star still lights up in the row, while the particle limit stays at the 70 reached
    // with four.
    run.gameplay.ShowRecordProgress(5);
    EXPECT_EQ(bubble.MaxParticles(), 70);
    EXPECT_EQ(row.NumOn(), 5);
}

// Gives each test its own skin root in the temporary directory, so the loader reads exactly the
// files that the test wrote.
class SkinFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name is part of the folder name, which keeps the tests of this fixture apart
        // within one run.
        root_ =
            std::filesystem::temp_directory_path() /
            ("keyfall-skins-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An output file stream does not create missing folders, so without this Write would
        // produce no file and report nothing.
        std::filesystem::create_directories(root_ / "InGame/Skin4");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the loader opens the file.
        std::ofstream(root_ / name) << text;
    }
    backends::DiskResources Resources() const { return backends::DiskResources(root_.string()); }

    std::filesystem::path root_;
};

TEST_F(SkinFolder, TemplatesMayMoveTheHitAreaAndAnythingElseKeepsTheDefault) {
    // A pair of numbers replaces the default hit area. The string in the next template is not a
    // pair, so the long tile keeps its default of (136, 350) and a warning is logged.
    Write("InGame/Skin4/NormalNote.json", R"({"colliderOffset": [120, 250], "layers": []})");
    Write("InGame/Skin4/LongNote.json", R"({"colliderOffset": "up"})");
    engine::LogCapture log;
    const SkinResources skin = LoadSkinResources(Resources(), 4);
    EXPECT_EQ(skin.normalNote, "InGame/Skin4/NormalNote");
    EXPECT_EQ(skin.background, "InGame/Skin4/ingame_bg");
    EXPECT_EQ(skin.startTile, "InGame/Skin4/tile_start");
    EXPECT_EQ(skin.longNote43, "InGame/Skin4/LongNote") << "no wide-screen image: the normal one";
    EXPECT_EQ(skin.glow, "") << "no glow picture: the glow stays a plain disc";
    EXPECT_EQ(skin.normalColliderOffset, (engine::Vec2{120.0f, 250.0f}));
    EXPECT_EQ(skin.longColliderOffset, (engine::Vec2{136.0f, 350.0f}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "colliderOffset that is not [x, y]"));
}

TEST_F(SkinFolder, AnUnreadableTemplateIsLoggedAndAMissingOneIsQuiet) {
    // The broken file must cost only its own values: the normal tile falls back to (136, 240). The
    // folder has no LongNote template at all, which is an accepted state and must leave no line in
    // the log.
    Write("InGame/Skin4/NormalNote.json", "{not json");
    engine::LogCapture log;
    const SkinResources skin = LoadSkinResources(Resources(), 4);
    EXPECT_EQ(skin.normalColliderOffset, (engine::Vec2{136.0f, 240.0f}));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "InGame/Skin4/NormalNote is not a JSON object"));
    EXPECT_FALSE(log.Contains("LongNote"));
}

TEST(GameScreen, ThePackagedSkinsDescribeTheirHitAreas) {
    backends::headless::HeadlessHost host;
    const SkinResources skin = LoadSkinResources(host.Resources(), 0);
    EXPECT_EQ(skin.normalColliderOffset, (engine::Vec2{136.0f, 240.0f}));
}

TEST(GameScreen, ASkinTrialLoadsTheTrialSkin) {
    BoardHarness run(Singles(20), {}, 7, true);
    // Must come before PrepareNewGame, which loads the skin. The board takes the second number, 2,
    // and not the first.
    run.skins = FixedSkinSelection(0, 2);
    run.gameplay.PrepareNewGame();
    EXPECT_EQ(run.Board().Skin().skin, 2);
    EXPECT_EQ(run.Active(0).SpriteNode().Sprite()->image, "InGame/Skin2/NormalNote");
    EXPECT_EQ(run.gameplay.Screen().board.background->Sprite()->image, "InGame/Skin2/ingame_bg");
}

// What the board's pictures are named after a skin is loaded, and what stands
// in when the skin has no picture.
TEST(GameScreen, BoardPicturesFollowTheLoadedSkin) {
    struct Case {
        int trialSkin;
        bool packaged;
    };
    // Skin 2 has pictures and skin 9 has none. The image names follow the skin number in both
    // cases; only the backdrop's colour shows whether a picture was found.
    for (const Case c : {Case{2, true}, Case{9, false}}) {
        SCOPED_TRACE(c.trialSkin);
        BoardHarness run({Long(0.0f, 960), Tap(2.0f)}, {}, 7, true);
        run.skins = FixedSkinSelection(0, c.trialSkin);
        run.gameplay.PrepareNewGame();
        const std::string folder = "InGame/Skin" + std::to_string(c.trialSkin) + "/";

        // The song's first tile is a long one, so it is a NoteMulti. The cast to a reference
        // throws if it is not, which fails the test here instead of reading a wrong type.
        auto& tile = dynamic_cast<NoteMulti&>(run.Active(0));
        EXPECT_EQ(tile.TailNode().Sprite()->image, folder + "LongNote#fill");
        EXPECT_EQ(tile.HeadNode().Sprite()->image, folder + "LongNote#head");

        const engine::SpriteVisual& backdrop = *run.gameplay.Screen().board.background->Sprite();
        EXPECT_EQ(backdrop.image, folder + "ingame_bg");
        EXPECT_EQ(backdrop.color, c.packaged ? engine::Color{} : BoardLayout::kBackdropFill)
            << "a skin picture is shown untinted; a missing one leaves the dark fill";
    }
}

// Glows made later are copies, so a skin change has to reach them as well as the first one. The
// test keeps pointers to both and checks them under two skins.
TEST(GameScreen, EveryFingerGlowTakesTheSkinsGlowPicture) {
    BoardHarness run(Singles(20), {}, 7, true);
    run.skins = FixedSkinSelection(0, 3);
    run.gameplay.PrepareNewGame();
    NoteTouchEffectManagement& glows = run.Board().TouchEffects();
    glows.OnTouchDown(run.Active(0), {100.0f, 200.0f, 0.0f});
    glows.OnTouchDown(run.Active(1), {300.0f, 400.0f, 0.0f});  // a second glow is made
    // Looked up while both touches are held, because EffectOf finds a glow through the tile it is
    // assigned to. The pointers are used again after the touches end, so the glow objects have to
    // outlive their assignment.
    const NoteTouchEffect* first = glows.EffectOf(run.Active(0));
    const NoteTouchEffect* second = glows.EffectOf(run.Active(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // Compares red, green and blue only; the alpha is left out of the comparison.
    const auto untinted = [](const engine::SpriteVisual& look) {
        return look.color.r == 1.0f && look.color.g == 1.0f && look.color.b == 1.0f;
    };
    for (const NoteTouchEffect* glow : {first, second}) {
        EXPECT_EQ(glow->Sprite()->image, "InGame/Skin3/glow");
        EXPECT_TRUE(untinted(*glow->Sprite()));
    }
    glows.OnTouchUp(run.Active(0));
    glows.OnTouchUp(run.Active(1));

    // A skin without a glow picture: every glow, the copy too, falls back to the disc.
    run.skins = FixedSkinSelection(0, 9);
    run.gameplay.PrepareNewGame();
    for (const NoteTouchEffect* glow : {first, second}) {
        EXPECT_EQ(glow->Sprite()->image, "");
        EXPECT_FALSE(untinted(*glow->Sprite()));
        EXPECT_GT(glow->Sprite()->cornerRadius, 0.0f) << "a round disc";
    }
}

// The inner block ends the run object's life while the host goes on, so what the run object
// registered can be checked after it is gone.
TEST(GameScreen, TheScreenIsOnTheStageWhileTheRunObjectLives) {
    backends::headless::HeadlessHost host;
    RecordingAchievementLog achievements;
    RecordingAnalyticsEvents analytics;
    FixedHighScores scores;
    FixedSkinSelection skins;
    const GameConfigModel config;
    auto& stage = host.Context().Get<engine::Stage>();
    {
        KeyfallGamePlay gameplay(host.Context(), {achievements, analytics, scores, skins, config},
                                 1);
        // Has to be an assertion that stops the test, since the lines below index both layers. The
        // board comes first and the interface second.
        ASSERT_EQ(stage.Layers().size(), 2u);
        EXPECT_EQ(stage.Layers()[0].root, gameplay.Screen().board.root.get());
        EXPECT_EQ(stage.Layers()[0].camera, gameplay.Screen().board.camera.get());
        EXPECT_EQ(stage.Layers()[1].root, gameplay.Screen().hud.root.get());
        EXPECT_EQ(stage.Layers()[1].camera, nullptr) << "the interface is a canvas";
        gameplay.Initialize(false);
    }
    EXPECT_TRUE(stage.Layers().empty());
    EXPECT_FALSE(host.Context().Get<InGameUIController>().IsSetUp());
    // Runs one more frame without the run object, so that anything still registered for it would
    // be used here.
    host.Step();
}

TEST(GameScreen, FingerGlowsArePooledPerTile) {
    BoardHarness run(Singles(20));
    run.gameplay.ResetGame();
    run.gameplay.GenerateNextTile();
    run.gameplay.GenerateNextTile();
    NoteTouchEffectManagement& glows = run.Board().TouchEffects();
    const NoteSimple& a = run.Active(0);
    const NoteSimple& b = run.Active(1);
    EXPECT_EQ(glows.IdleCount(), 1u) << "the template glow is the first idle one";
    // This touch takes the one idle glow; the next finds none idle and needs a second, which makes
    // two in use.
    glows.OnTouchDown(a, {100.0f, 200.0f, 0.0f});
    glows.OnTouchDown(b, {300.0f, 400.0f, 0.0f});
    EXPECT_EQ(glows.InUseCount(), 2u);
    const NoteTouchEffect* glowOfB = glows.EffectOf(b);
    ASSERT_NE(glowOfB, nullptr);
    EXPECT_TRUE(glowOfB->ShowFlag());
    EXPECT_TRUE(glowOfB->SpriteShown());
    EXPECT_EQ(glowOfB->WorldPosition(), (engine::Vec3{300.0f, 400.0f, 0.0f}));
    EXPECT_EQ(glowOfB->Name(), "TouchEffect");

    glows.OnTouchUp(b);
    EXPECT_FALSE(glowOfB->ShowFlag());
    EXPECT_EQ(glows.IdleCount(), 1u);
    // The glow counts as idle from the moment of release, but its picture stays until the fade is
    // over, within 0.2 s.
    run.host.RunFor(0.2f);
    EXPECT_FALSE(glowOfB->SpriteShown()) << "hidden when the fade ends";
    glows.OnTouchUp(b);
    EXPECT_EQ(glows.IdleCount(), 1u) << "a tile without a glow changes nothing";

    glows.OnGameReset();
    // A reset parks the glow 101 units to the left of the camera's centre, so the expected place
    // is worked out from the camera and not written as a fixed number.
    const float cameraX = run.Board().NoteCamera().WorldPosition().x;
    EXPECT_FLOAT_EQ(glowOfB->WorldPosition().x, cameraX - 101.0f);
}

TEST(GameScreen, TheRedTileCoversItsRow) {
    NoteDie die;
    // The height is kept as a whole percentage of 480: 1210 / 4.8 is 252.08, stored as 252, and
    // 252 * 4.8 gives the 1209.6 checked below. A height of 480 gives exactly 100.
    die.Setup(1210);
    EXPECT_EQ(die.VerticalScaleFactor(), 252);
    EXPECT_NEAR(die.SpriteNode().Sprite()->size.y, 1209.6f, 0.01f);
    die.Setup(480);
    EXPECT_EQ(die.VerticalScaleFactor(), 100);
}

}  // namespace
}  // namespace vandor::keyfall
