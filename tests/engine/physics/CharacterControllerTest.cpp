// The capsule character controller: walls stop it and it slides along them, fast moves never pass
// through thin walls, it lands and stays on floors, climbs gentle ramps and low ledges but not steep
// ones, and reports where it touched.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

constexpr float SKIN = 0.08f;
constexpr float DT = 1.0f / 60.0f;

// A 40 x 40 floor whose top is y = 0, and a player capsule of radius 0.5 from its feet to 2 above.
class Walker : public PhysicsWorld {
protected:
    void SetUp() override {
        floor = Box({0, -0.5f, 0}, {40, 1, 40}, "floor");
        body = Object("player", {0, SKIN, 0});
        controller = body->AddComponent<CharacterController>();
        controller->center = {0, 1, 0};
    }
    Vector3 Pos() const { return body->transform()->Position(); }
    // Walks `frames` frames of `perFrame` through Move, checking a condition after each.
    template <class F> void Walk(Vector3 perFrame, int frames, F&& check) {
        for (int i = 0; i < frames; ++i) {
            controller->Move(perFrame);
            check(i);
        }
    }
    void Walk(Vector3 perFrame, int frames) {
        Walk(perFrame, frames, [](int) {});
    }
    // Frames of SimpleMove at `speed`, with the world's clock advancing.
    void Stroll(Vector3 speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step(DT);
            controller->SimpleMove(speed);
        }
    }

    BoxCollider* floor = nullptr;
    GameObject* body = nullptr;
    CharacterController* controller = nullptr;
};

TEST_F(Walker, AWallStopsItASkinAwayAndItNeverPassesThrough) {
    Box({3, 1, 0}, {1, 4, 10}, "wall"); // near face at x = 2.5
    const float stop = 2.5f - 0.5f - SKIN;
    bool touched = false;
    Walk({0.05f, 0, 0}, 120, [&](int) {
        ASSERT_LE(Pos().x, stop + 1e-4f);
        touched = touched || HasFlag(controller->Flags(), CollisionFlags::Sides);
    });
    EXPECT_NEAR(Pos().x, stop, 1e-3f);
    EXPECT_TRUE(touched);
    EXPECT_TRUE(HasFlag(controller->Move({0.05f, 0, 0}), CollisionFlags::Sides));
    EXPECT_FALSE(HasFlag(controller->Move({-0.05f, 0, 0}), CollisionFlags::Sides)); // backing off is free
}

TEST_F(Walker, OneHugeMoveDoesNotTunnelThroughAThinWall) {
    Box({3, 1, 0}, {0.02f, 4, 10}, "sheet");
    controller->Move({100, 0, 0});
    EXPECT_NEAR(Pos().x, 2.99f - 0.5f - SKIN, 1e-3f);
    Capsule({Pos().x, 1, -6}, 0.05f, 4, 1, "post"); // a thin pole in the way back
    controller->Move({0, 0, -100});
    EXPECT_NEAR(Pos().z, -6 + 0.05f + 0.5f + SKIN, 1e-3f);
}

TEST_F(Walker, WalkingIntoAWallAtAnAngleSlidesAlongIt) {
    Box({3, 1, 0}, {1, 4, 40}, "wall");
    const float stop = 2.5f - 0.5f - SKIN;
    Walk(Vector3(1, 0, 1).Normalized() * 0.05f, 200, [&](int) { ASSERT_LE(Pos().x, stop + 1e-4f); });
    EXPECT_NEAR(Pos().x, stop, 1e-3f);
    // Sliding keeps the full speed along the wall: 200 frames x 0.05 x cos 45.
    EXPECT_NEAR(Pos().z, 200 * 0.05f * std::sqrt(0.5f), 0.02f);
}

TEST_F(Walker, AlongATurnedWallItSlidesAndStaysOnItsSide) {
    // A wall turned 30 degrees about y, crossing the path ahead.
    BoxCollider* wall = Box({4, 1, 0}, {0.4f, 4, 30}, "wall");
    wall->transform()->SetEulerAngles({0, 30, 0});
    Vector3 n = wall->transform()->Right(); // the wall's thin axis
    if (n.x > 0) n = -n;                    // its face towards the player
    auto clearance = [&] { return Vector3::Dot(Pos() - Vector3(4, 0, 0), n) - 0.2f; };
    Vector3 along = Vector3::Cross(n, Vector3::Up()).Normalized();
    float startAlong = Vector3::Dot(Pos(), along);
    Walk({0.05f, 0, 0}, 200, [&](int) { ASSERT_GE(clearance(), 0.5f + SKIN - 1e-3f); });
    EXPECT_NEAR(clearance(), 0.5f + SKIN, 2e-3f);
    // Pushing straight into a wall turned 30 degrees leaves sin 30 of the walk along it.
    float moved = std::fabs(Vector3::Dot(Pos(), along) - startAlong);
    EXPECT_GT(moved, 1.0f);
    EXPECT_NEAR(Pos().y, SKIN, 1e-4f); // a vertical wall neither lifts nor sinks it
}

TEST_F(Walker, InACornerItStopsAgainstBothWalls) {
    Box({3, 1, 0}, {1, 4, 20}, "east");  // face x = 2.5
    Box({0, 1, 3}, {20, 4, 1}, "north"); // face z = 2.5
    Walk(Vector3(1, 0, 1).Normalized() * 0.1f, 100, [&](int) {
        ASSERT_LE(Pos().x, 2.5f - 0.5f - SKIN + 1e-3f);
        ASSERT_LE(Pos().z, 2.5f - 0.5f - SKIN + 1e-3f);
    });
    EXPECT_NEAR(Pos().x, 2.5f - 0.5f - SKIN, 2e-3f);
    EXPECT_NEAR(Pos().z, 2.5f - 0.5f - SKIN, 2e-3f);
}

TEST_F(Walker, ItFallsOntoTheFloorAndStaysGrounded) {
    body->transform()->SetPosition({0, 3, 0});
    EXPECT_FALSE(controller->IsGrounded());
    Stroll({}, 90);
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_TRUE(HasFlag(controller->Flags(), CollisionFlags::Below));
    EXPECT_NEAR(Pos().y, SKIN, 1e-3f);
    // Standing still for a while neither sinks nor drifts, and it stays grounded every frame.
    for (int i = 0; i < 120; ++i) {
        world.Step(DT);
        ASSERT_TRUE(controller->SimpleMove({}));
        ASSERT_NEAR(Pos().y, SKIN, 1e-3f);
    }
    EXPECT_TRUE(Near(Pos(), {0, SKIN, 0}, 1e-3f));
}

TEST_F(Walker, WalkingOnTheFloorKeepsItsHeightAndSpeed) {
    Stroll({}, 10);
    Stroll({2, 5, 0}, 60); // y of the speed is not a jump
    EXPECT_NEAR(Pos().x, 2, 0.05f);
    EXPECT_NEAR(Pos().y, SKIN, 1e-3f);
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(controller->Velocity().x, 2, 0.05f);
    EXPECT_NEAR(controller->Velocity().y, 0, 0.05f);
}

TEST_F(Walker, ItWalksOffALedgeAndFalls) {
    floor->transform()->SetPosition({-19, -0.5f, 0}); // floor ends at x = 1
    Stroll({}, 5);
    Stroll({2, 0, 0}, 60);
    EXPECT_GT(Pos().x, 1.5f);
    EXPECT_LT(Pos().y, -0.5f);
    EXPECT_FALSE(controller->IsGrounded());
}

TEST_F(Walker, ACeilingStopsItRisingAndReportsAbove) {
    Box({0, 3, 0}, {4, 1, 4}, "ceiling"); // underside at y = 2.5, the head at 2.08
    CollisionFlags f = controller->Move({0, 1, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    EXPECT_FALSE(HasFlag(f, CollisionFlags::Below));
    EXPECT_NEAR(Pos().y + 2, 2.5f - SKIN, 1e-3f);
}

TEST_F(Walker, ItClimbsAGentleRampButNotASteepOne) {
    // Ramps rise towards +x from x = 2; a box turned about z with its top face as the slope.
    auto ramp = [&](float degrees, float z) {
        BoxCollider* r = Box({0, 0, 0}, {10, 1, 4}, "ramp");
        r->transform()->SetEulerAngles({0, 0, degrees});
        // Place it so the top face passes through (2, 0, z).
        Vector3 up = r->transform()->Up();
        Vector3 alongTop = r->transform()->Right();
        r->transform()->SetPosition(Vector3(2, 0, z) - up * 0.5f + alongTop * 5.0f);
        return r;
    };
    BoxCollider* gentle = ramp(20, 0);
    ASSERT_GT(gentle->transform()->Right().y, 0) << "the ramp should rise towards +x";
    Stroll({}, 5);
    Stroll({1.5f, 0, 0}, 240); // 6 units of walking, 4 of them up the ramp
    EXPECT_GT(Pos().x, 5.5f);
    EXPECT_NEAR(Pos().y, (Pos().x - 2) * std::tan(20 * Mathf::DEG2RAD), 0.15f) << "on the 20 degree ramp";
    EXPECT_TRUE(controller->IsGrounded());

    world.DestroyImmediate(gentle->gameObject());
    body->transform()->SetPosition({0, SKIN, 8});
    BoxCollider* steep = ramp(60, 8);
    ASSERT_GT(steep->transform()->Right().y, 0);
    Stroll({}, 5);
    Stroll({1.5f, 0, 0}, 180);
    EXPECT_LT(Pos().x, 2.0f);
    EXPECT_LT(Pos().y, 0.5f) << "the 60 degree slope stops it like a wall";
}

TEST_F(Walker, ItStepsOntoALowLedgeButNotAHighOne) {
    Box({4, 0.1f, 0}, {4, 0.2f, 4}, "kerb"); // top at 0.2, below the default step offset 0.3
    Stroll({}, 5);
    Stroll({1.5f, 0, 0}, 120);
    EXPECT_GT(Pos().x, 3.0f);
    EXPECT_NEAR(Pos().y, 0.2f + SKIN, 0.02f);

    world.DestroyImmediate(floor->gameObject()); // rebuild: a fresh floor and a taller block
    Box({0, -0.5f, 20}, {40, 1, 10}, "floor2");
    // Top at 0.45: its edge is 0.37 above the hovering feet, over the step offset.
    Box({4, 0.225f, 20}, {4, 0.45f, 4}, "block");
    body->transform()->SetPosition({0, SKIN, 20});
    Stroll({}, 5);
    Stroll({1.5f, 0, 0}, 120);
    // Held where the edge meets the lower half-sphere (centre 0.58 up, 0.13 above the edge).
    EXPECT_NEAR(Pos().x, 2 - std::sqrt(0.58f * 0.58f - 0.13f * 0.13f), 2e-3f);
    EXPECT_NEAR(Pos().y, SKIN, 0.02f);
}

TEST_F(Walker, ItGoesRoundASphereInItsWay) {
    SphereCollider* boulder = Sphere({3, 1, 0.2f}, 0.8f, "boulder");
    float closest = 1e9f;
    Walk({0.05f, 0, 0}, 160, [&](int) {
        Vector3 core = Pos() + Vector3(0, 1, 0);
        Vector3 c = boulder->transform()->Position();
        float d = Vector3::Distance(
            geometry::ClosestPointOnSegment(c, core - Vector3(0, 0.5f, 0), core + Vector3(0, 0.5f, 0)), c);
        closest = std::min(closest, d);
    });
    EXPECT_GE(closest, 0.8f + 0.5f + SKIN - 1e-3f);
    EXPECT_GT(Pos().x, 4.5f) << "slid round it";
    EXPECT_LT(Pos().z, -0.5f) << "off to the side the sphere pushed it";
}

TEST_F(Walker, AnotherControllerBlocksIt) {
    GameObject* other = Object("other", {3, SKIN, 0});
    other->AddComponent<CharacterController>()->center = {0, 1, 0};
    Walk({0.05f, 0, 0}, 100);
    EXPECT_NEAR(Pos().x, 3 - 1 - SKIN, 1e-3f);
}

TEST_F(Walker, TriggersDisabledMaskedAndOwnChildCollidersDoNotBlock) {
    BoxCollider* zone = Box({2, 1, 0}, {1, 4, 4}, "zone");
    zone->isTrigger = true;
    BoxCollider* off = Box({4, 1, 0}, {1, 4, 4}, "off");
    off->SetEnabled(false);
    BoxCollider* ghost = Box({6, 1, 0}, {1, 4, 4}, "ghost");
    ghost->gameObject()->layer = 9;
    controller->collisionMask = ~(1 << 9);
    GameObject* held = Object("held", {1, 1, 0}, body->transform());
    held->AddComponent<BoxCollider>(Vector3{0.3f, 0.3f, 0.3f});
    Box({10, 1, 0}, {1, 4, 4}, "wall");
    Walk({0.1f, 0, 0}, 120);
    EXPECT_NEAR(Pos().x, 9.5f - 0.5f - SKIN, 1e-3f);
}

TEST_F(Walker, ItIsPushedOutOfAnObstacleThatOverlapsIt) {
    Box({0.7f, 1, 0}, {1, 4, 4}, "crate"); // near face at x = 0.2, inside the capsule
    CollisionFlags f = controller->Move({});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
    EXPECT_NEAR(Pos().x, 0.2f - 0.5f - SKIN, 1e-3f);
}

TEST_F(Walker, ScaleSizesTheCapsule) {
    body->transform()->SetLocalScale({2, 1, 2}); // radius 1
    Box({3, 1, 0}, {1, 4, 10}, "wall");
    Walk({0.05f, 0, 0}, 100);
    EXPECT_NEAR(Pos().x, 2.5f - 1 - SKIN, 1e-3f);
}

TEST_F(Walker, AnInactiveControllerDoesNotMoveAndBadMotionIsRefused) {
    LogCapture log;
    controller->SetEnabled(false);
    EXPECT_EQ(controller->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_TRUE(Near(Pos(), {0, SKIN, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'player'"));
    controller->SetEnabled(true);
    controller->Move({std::nanf(""), 0, 0});
    EXPECT_TRUE(Near(Pos(), {0, SKIN, 0}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a finite vector"));
}

TEST_F(Walker, AZeroMoveKeepsItGrounded) {
    Stroll({}, 10);
    ASSERT_TRUE(controller->IsGrounded());
    controller->Move({});
    EXPECT_TRUE(controller->IsGrounded());
}

// A move that starts where the last one started, the same way, among the same shapes, is the last
// one over again; each of those changing must show in the next move.
TEST_F(Walker, AStillMoveFollowsEveryChangeToWhereItStartsWhatItMeetsAndItsFields) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 expected;
    };
    const Case cases[] = {
        {"the floor rises", [this] { floor->transform()->SetPosition({0, -0.3f, 0}); },
         {0, SKIN + 0.2f, 0}},
        {"it is put elsewhere", [this] { body->transform()->SetPosition({3, SKIN, 0}); },
         {3, SKIN, 0}},
        {"a thicker skin", [this] { controller->skinWidth = SKIN + 0.1f; }, {0, SKIN + 0.1f, 0}},
        {"the capsule is lower on its object", [this] { controller->center = {0, 0.9f, 0}; },
         {0, SKIN + 0.1f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walk({}, 3);
        ASSERT_TRUE(Near(Pos(), {0, SKIN, 0}));
        c.change();
        controller->Move({});
        EXPECT_TRUE(Near(Pos(), c.expected, 2e-3f));
        world.DestroyImmediate(floor->gameObject());
        world.DestroyImmediate(body);
        SetUp(); // afresh for the next case
    }
}

} // namespace
