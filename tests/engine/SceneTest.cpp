// Node transforms, the orthographic camera's mapping and point hit tests.

#include <gtest/gtest.h>

#include <memory>

#include "backends/headless/HeadlessHost.h"
#include "engine/scene/Camera.h"
#include "engine/scene/HitTester.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleEmitter.h"

namespace vandor::engine {
namespace {

// World values come from float arithmetic, so each axis may be off by a thousandth. The text names
// the failing check, since the reported line is in this helper.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST(Node, PositionsAndScalesComposeDownTheHierarchy) {
    Node root("root");
    root.SetLocalPosition({100.0f, 50.0f, 0.0f});
    root.SetLocalScale({2.0f, 2.0f, 1.0f});
    Node child("child");
    child.SetParent(&root);
    child.SetLocalPosition({10.0f, 20.0f, 0.0f});
    child.SetLocalScale({0.5f, 3.0f, 1.0f});

    // The parent's scale applies to the child's offset: 100 + 2 * 10 = 120 and 50 + 2 * 20 = 90.
    // The child's own scale does not move its origin.
    ExpectNear(child.WorldPosition(), {120.0f, 90.0f, 0.0f}, "child origin");
    ExpectNear(child.WorldScale(), {1.0f, 6.0f, 1.0f}, "child scale");
    // Here the combined scale (1, 6) counts: 120 + 1 * 4 = 124 and 90 + 6 * 1 = 96.
    ExpectNear(child.TransformPoint({4.0f, 1.0f, 0.0f}), {124.0f, 96.0f, 0.0f},
               "a point of the child");
    ExpectNear(child.InverseTransformPoint({124.0f, 96.0f, 0.0f}), {4.0f, 1.0f, 0.0f},
               "back again");

    // The world position is turned into a local one by undoing the parent: (0 - 100) / 2 = -50 and
    // (0 - 50) / 2 = -25.
    child.SetWorldPosition({0.0f, 0.0f, 0.0f});
    ExpectNear(child.LocalPosition(), {-50.0f, -25.0f, 0.0f},
               "world placement in the parent's units");
}

TEST(Node, ReparentingKeepsTheLocalTransform) {
    Node a("a");
    a.SetLocalPosition({10.0f, 0.0f, 0.0f});
    Node b("b");
    b.SetLocalPosition({0.0f, 10.0f, 0.0f});
    Node child("child");
    child.SetLocalPosition({1.0f, 1.0f, 0.0f});
    child.SetParent(&a);
    // The second call also takes the child out of a's list, so a node is in one parent's list at a
    // time. Its local (1, 1) now counts from b, which puts it at (1, 11).
    child.SetParent(&b);
    EXPECT_EQ(child.Parent(), &b);
    EXPECT_TRUE(a.Children().empty());
    ASSERT_EQ(b.Children().size(), 1u);
    ExpectNear(child.WorldPosition(), {1.0f, 11.0f, 0.0f}, "under b");
    EXPECT_EQ(b.FindChild("child"), &child);
    EXPECT_EQ(b.FindChild("other"), nullptr);
}

TEST(Node, ActiveAndAlphaFollowTheAncestors) {
    Node root;
    Node child;
    child.SetParent(&root);
    root.SetAlpha(0.5f);
    child.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(child.AlphaInHierarchy(), 0.25f);
    root.SetActive(false);
    // Switching off the parent leaves the child's own flag alone. Only the answer for the
    // hierarchy changes, so the child comes back with its parent.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
}

TEST(Node, DestroyingANodeDetachesItAndClearsItsReferences) {
    Node root;
    NodeRef ref;
    // Kept outside the block below so that it outlives its parent.
    auto grandchild = std::make_unique<Node>("grandchild");
    {
        Node child("child");
        child.SetParent(&root);
        grandchild->SetParent(&child);
        ref = child.Ref();
        EXPECT_EQ(ref.Get(), &child);
    }
    // The reference notices that its node is gone and turns false instead of keeping a dangling
    // pointer.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(root.Children().empty());
    EXPECT_EQ(grandchild->Parent(), nullptr) << "orphaned, not destroyed";
}

TEST(Camera, MapsScreenPixelsToTheWorldAroundItsCentre) {
    Node mount;
    mount.SetLocalPosition({540.0f, 960.0f, 0.0f});
    Camera camera;
    camera.SetParent(&mount);
    camera.SetOrthographicSize(960.0f);
    // The orthographic size is half the visible height, and the width follows from the screen's
    // shape: 960 * 1080 / 1920 = 540.
    EXPECT_FLOAT_EQ(camera.HalfWidth(1080.0f, 1920.0f), 540.0f);

    // Screen pixels count from the lower-left corner with y upwards, unlike SDL window rows.
    ExpectNear(camera.ScreenToWorld({0.0f, 0.0f}, 1080.0f, 1920.0f), {0.0f, 0.0f, 0.0f},
               "lower-left corner");
    ExpectNear(camera.ScreenToWorld({1080.0f, 1920.0f}, 1080.0f, 1920.0f), {1080.0f, 1920.0f, 0.0f},
               "upper right");
    // A screen twice as large sees the same world.
    ExpectNear(camera.ScreenToWorld({540.0f, 480.0f}, 2160.0f, 3840.0f), {270.0f, 240.0f, 0.0f},
               "quarter");

    // The camera's own offset adds to its mount, so the centre of the view moves to y 960 + 500 =
    // 1460.
    camera.SetLocalPosition({0.0f, 500.0f, 0.0f});
    ExpectNear(camera.ScreenToWorld({540.0f, 960.0f}, 1080.0f, 1920.0f), {540.0f, 1460.0f, 0.0f},
               "moved up");
    const Vec2 pixel = camera.WorldToScreen({100.0f, 700.0f, 0.0f}, 1080.0f, 1920.0f);
    ExpectNear(camera.ScreenToWorld(pixel, 1080.0f, 1920.0f), {100.0f, 700.0f, 0.0f}, "round trip");
}

TEST(Camera, AWiderScreenSeesMoreOfTheWorldSideways) {
    Camera camera;
    camera.SetOrthographicSize(100.0f);
    EXPECT_FLOAT_EQ(camera.HalfWidth(2000.0f, 1000.0f), 200.0f);
    // This camera has no parent and sits at the origin, so the view spans -200..200 across and
    // -100..100 up.
    ExpectNear(camera.ScreenToWorld({2000.0f, 0.0f}, 2000.0f, 1000.0f), {200.0f, -100.0f, 0.0f},
               "lower right");
    // A screen of size zero has no scale to divide by. The mapping then gives the camera's
    // position.
    ExpectNear(camera.ScreenToWorld({10.0f, 10.0f}, 0.0f, 0.0f), {0.0f, 0.0f, 0.0f},
               "no screen: the centre");
}

struct HitFixture : ::testing::Test {
    // Declared before the reference below, which is fetched from it while the fixture is being
    // built.
    backends::headless::HeadlessHost host;
    HitTester& tester = host.Context().Get<HitTester>();
};

TEST_F(HitFixture, AreasAreCentredOnTheirOffsetInTheOwnersUnits) {
    Node board;
    board.SetLocalScale({2.0f, 2.0f, 1.0f});
    Node tile("tile");
    tile.SetParent(&board);
    tile.SetLocalPosition({100.0f, 100.0f, 0.0f});
    HitArea area(tester, tile, 11);
    area.SetSize({100.0f, 50.0f});
    // The tile's origin is at world (200, 200). Doubled by the board, the offset moves the centre
    // to (300, 250) and the size becomes 200 x 100.
    area.SetOffset({50.0f, 25.0f});
    // World rectangle: x 200..400, y 200..300.
    const Rect rect = area.WorldRect();
    EXPECT_FLOAT_EQ(rect.x, 200.0f);
    EXPECT_FLOAT_EQ(rect.y, 200.0f);
    EXPECT_FLOAT_EQ(rect.width, 200.0f);
    EXPECT_FLOAT_EQ(rect.height, 100.0f);
    EXPECT_EQ(tester.Hit({200.0f, 300.0f, 0.0f}, 11), &tile) << "edges count";
    EXPECT_EQ(tester.Hit({199.0f, 250.0f, 0.0f}, 11), nullptr);
    // The point is inside the rectangle, so only the layer number keeps it from being hit.
    EXPECT_EQ(tester.Hit({300.0f, 250.0f, 0.0f}, 12), nullptr) << "another layer";
}

TEST_F(HitFixture, InactiveOrDisabledAreasAndGoneOnesAreNotHit) {
    Node parent;
    Node a("a");
    a.SetParent(&parent);
    Node b("b");
    // Held by pointer so that the area can be destroyed below while its node lives on.
    auto first = std::make_unique<HitArea>(tester, a, 11);
    first->SetSize({10.0f, 10.0f});
    HitArea second(tester, b, 11);
    second.SetSize({10.0f, 10.0f});
    // Both areas are centred on the origin and overlap, so Hit has to choose one where HitAll
    // returns both.
    EXPECT_EQ(tester.Hit({0.0f, 0.0f, 0.0f}, 11), &a) << "the older area first";
    EXPECT_EQ(tester.HitAll({0.0f, 0.0f, 0.0f}, 11).size(), 2u);

    // Only a hangs under this parent, so its area drops out through an ancestor while b can still
    // be hit.
    parent.SetActive(false);
    EXPECT_EQ(tester.Hit({0.0f, 0.0f, 0.0f}, 11), &b);
    parent.SetActive(true);
    first->SetEnabled(false);
    EXPECT_EQ(tester.Hit({0.0f, 0.0f, 0.0f}, 11), &b);
    first.reset();
    // Destroying the area removes it from the tester, although node a still exists and is active.
    EXPECT_EQ(tester.HitAll({0.0f, 0.0f, 0.0f}, 11), (std::vector<Node*>{&b}));
}

TEST(ParticleEmitter, HoldsWhatTheRendererAnimates) {
    ParticleEmitter snow("snow", "InGame/snow", {1080.0f, 1920.0f});
    EXPECT_FALSE(snow.IsPlaying());
    snow.SetMaxParticles(50);
    snow.Play();
    EXPECT_TRUE(snow.IsPlaying());
    EXPECT_EQ(snow.MaxParticles(), 50);
    // A negative limit is stored as zero.
    snow.SetMaxParticles(-3);
    EXPECT_EQ(snow.MaxParticles(), 0);
    snow.Stop();
    EXPECT_FALSE(snow.IsPlaying());
    EXPECT_EQ(snow.Image(), "InGame/snow");
}

}  // namespace
}  // namespace vandor::engine
