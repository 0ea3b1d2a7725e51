// Ray casts: exact hits on each shape (point, normal, distance), misses, grazing rays, rays that
// start inside, transforms with rotation and scale, and which colliders a query may see.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// One ray and its expected outcome. Point, normal and distance are compared only when hits is
// true, so the rows for misses leave them empty.
struct RayCase {
    const char* what;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    bool hits;
    Vector3 point;
    Vector3 normal;
    float distance;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's description
// instead of its raw bytes when a case fails.
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.what;
}

void ExpectCase(const RayCase& c) {
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.direction, c.maxDistance, LayerMask::EVERYTHING, hit);
    // An unexpected hit names the object and the place. The assertion returns from this function
    // on a mismatch, so a missed ray never goes on to compare an unfilled hit.
    ASSERT_EQ(got, c.hits) << (got ? hit.gameObject->name + " at " + hit.point.ToString() : std::string());
    if (!c.hits) return;
    EXPECT_TRUE(Near(hit.point, c.point));
    EXPECT_TRUE(Near(hit.normal, c.normal));
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
}

const float INF = Physics::INFINITE_DISTANCE;
// Length of a diagonal step of (1, 1), and also the distance from the centre of a 2 x 2 square to
// its corner.
const float R2 = std::sqrt(2.0f);

// ---- a box of size 2 at the origin -------------------------------------------------------

class RayVsBox : public PhysicsWorld, public ::testing::WithParamInterface<RayCase> {};

// Runs once for each row below, with a new fixture and so a new world each time, so no collider is
// left over from the row before.
TEST_P(RayVsBox, ReportsTheEntryPointOrNothing) {
    Box({0, 0, 0}, {2, 2, 2});
    ExpectCase(GetParam());
}

// The box spans -1 to 1 on each axis. The oblique ray drops from y 3 to 1 while z goes from -2 to
// 0, a path of 2 * sqrt2. Distances are in world units, so a direction of length 10 still reports
// 4. A start on the face hits at distance 0 only when heading in, a start inside hits nothing, and
// the maximum distance is inclusive.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayVsBox,
    ::testing::Values(
        RayCase{"front face", {0, 0, -5}, {0, 0, 1}, INF, true, {0, 0, -1}, {0, 0, -1}, 4},
        RayCase{"direction not normalized", {0, 0, -5}, {0, 0, 10}, INF, true, {0, 0, -1}, {0, 0, -1}, 4},
        RayCase{
            "side face off centre", {5, 0.5f, 0.25f}, {-1, 0, 0}, INF, true, {1, 0.5f, 0.25f}, {1, 0, 0}, 4},
        RayCase{"oblique onto the top", {0, 3, -2}, {0, -1, 1}, INF, true, {0, 1, 0}, {0, 1, 0}, 2 * R2},
        RayCase{"passes above", {0, 1.01f, -5}, {0, 0, 1}, INF, false, {}, {}, 0},
        RayCase{"runs along the top face", {0, 1, -5}, {0, 0, 1}, INF, true, {0, 1, -1}, {0, 0, -1}, 4},
        RayCase{"points away", {0, 0, -5}, {0, 0, -1}, INF, false, {}, {}, 0},
        RayCase{"starts inside", {0, 0, 0}, {0, 0, 1}, INF, false, {}, {}, 0},
        RayCase{"starts inside near a face", {0, 0, -0.99f}, {0, 0, -1}, INF, false, {}, {}, 0},
        RayCase{"starts on the face going in", {0, 0, -1}, {0, 0, 1}, INF, true, {0, 0, -1}, {0, 0, -1}, 0},
        RayCase{"starts on the face going out", {0, 0, -1}, {0, 0, -1}, INF, false, {}, {}, 0},
        RayCase{"just beyond max distance", {0, 0, -5}, {0, 0, 1}, 3.99f, false, {}, {}, 0},
        RayCase{"exactly at max distance", {0, 0, -5}, {0, 0, 1}, 4, true, {0, 0, -1}, {0, 0, -1}, 4},
        RayCase{"zero direction", {0, 0, -5}, {0, 0, 0}, INF, false, {}, {}, 0},
        RayCase{"negative max distance", {0, 0, -5}, {0, 0, 1}, -1, false, {}, {}, 0}));

TEST_F(PhysicsWorld, ARayTouchingOnlyABoxEdgeHitsAtTheEdge) {
    Box({0, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    // Down the diagonal through (1, 1): it meets the box at that edge and nowhere else.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0.3f}, {1, -1, 0}, hit));
    EXPECT_TRUE(Near(hit.point, {1, 1, 0.3f}));
    // From (0, 2) to (1, 1) is one step along the diagonal, so the distance is sqrt2.
    EXPECT_NEAR(hit.distance, R2, 1e-4f);
    // The ray reaches the top and the side at the same moment, so either face's normal is a right
    // answer.
    EXPECT_TRUE(Near(hit.normal, {1, 0, 0}) || Near(hit.normal, {0, 1, 0})) << hit.normal.ToString();
    // Raised by 0.01, the ray follows x + y = 2.01, while the box's edge lies at x + y = 2, so it
    // passes just outside.
    EXPECT_FALSE(Physics::Raycast({0, 2.01f, 0.3f}, {1, -1, 0}, hit));
}

// ---- a sphere of radius 1 at the origin --------------------------------------------------

class RayVsSphere : public PhysicsWorld, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayVsSphere, ReportsTheEntryPointOrNothing) {
    Sphere({0, 0, 0}, 1);
    ExpectCase(GetParam());
}

// Off centre at y 0.6, the surface lies at x = -sqrt(1 - 0.36) = -0.8, which is 4.2 from the start
// at -5. A tangent ray counts as a hit. The starts 1000 away test precision: squared distances
// near a million are held by a float only in steps of 0.0625, so subtracting them could lose the
// difference between touching and missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayVsSphere,
    ::testing::Values(
        RayCase{"head on", {0, 0, -5}, {0, 0, 1}, INF, true, {0, 0, -1}, {0, 0, -1}, 4},
        RayCase{"off centre", {-5, 0.6f, 0}, {1, 0, 0}, INF, true, {-0.8f, 0.6f, 0}, {-0.8f, 0.6f, 0}, 4.2f},
        RayCase{"tangent", {1, -5, 0}, {0, 1, 0}, INF, true, {1, 0, 0}, {1, 0, 0}, 5},
        RayCase{"tangent from far away", {0, 1, -1000}, {0, 0, 1}, INF, true, {0, 1, 0}, {0, 1, 0}, 1000},
        RayCase{"head on from far away", {0, 0, -1000}, {0, 0, 3}, INF, true, {0, 0, -1}, {0, 0, -1}, 999},
        RayCase{"just misses", {1.001f, -5, 0}, {0, 1, 0}, INF, false, {}, {}, 0},
        RayCase{"points away", {0, 0, -5}, {0, 0, -1}, INF, false, {}, {}, 0},
        RayCase{"starts inside", {0.5f, 0, 0}, {1, 0, 0}, INF, false, {}, {}, 0},
        RayCase{"starts at the centre", {0, 0, 0}, {0, 1, 0}, INF, false, {}, {}, 0},
        RayCase{"short of it", {0, 0, -5}, {0, 0, 1}, 3.9f, false, {}, {}, 0}));

// ---- a capsule of radius 0.5 and height 3 (core from y -1 to 1) -----------------------------

class RayVsCapsule : public PhysicsWorld, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayVsCapsule, ReportsTheEntryPointOrNothing) {
    // Height 3 less two radii of 0.5 leaves a core 2 long, so the straight wall covers y -1 to 1
    // and the caps reach 1.5.
    Capsule({0, 0, 0}, 0.5f, 3);
    ExpectCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayVsCapsule,
    ::testing::Values(
        RayCase{"side wall", {-5, 0.7f, 0}, {1, 0, 0}, INF, true, {-0.5f, 0.7f, 0}, {-1, 0, 0}, 4.5f},
        RayCase{"top of the cap", {0, 5, 0}, {0, -1, 0}, INF, true, {0, 1.5f, 0}, {0, 1, 0}, 3.5f},
        RayCase{
            "cap off the axis", {0.3f, 5, 0}, {0, -1, 0}, INF, true, {0.3f, 1.4f, 0}, {0.6f, 0.8f, 0}, 3.6f},
        RayCase{"bottom along the axis", {0, -5, 0}, {0, 1, 0}, INF, true, {0, -1.5f, 0}, {0, -1, 0}, 3.5f},
        RayCase{"oblique onto the wall",
                {-3, 3, 0},
                {1, -1, 0},
                INF,
                true,
                {-0.5f, 0.5f, 0},
                {-1, 0, 0},
                2.5f * R2},
        RayCase{"tangent to the wall", {0.5f, 0, -5}, {0, 0, 1}, INF, true, {0.5f, 0, 0}, {1, 0, 0}, 5},
        RayCase{"tangent to the cap", {-5, 1.5f, 0}, {1, 0, 0}, INF, true, {0, 1.5f, 0}, {0, 1, 0}, 5},
        RayCase{"passes over the cap", {-5, 1.51f, 0}, {1, 0, 0}, INF, false, {}, {}, 0},
        RayCase{"passes beside the wall", {0.51f, 0, -5}, {0, 0, 1}, INF, false, {}, {}, 0},
        RayCase{"starts inside the cap", {0, 1.2f, 0}, {1, 0, 0}, INF, false, {}, {}, 0},
        RayCase{"starts inside the wall", {0.4f, -0.9f, 0}, {0, -1, 0}, INF, false, {}, {}, 0}));

TEST_F(PhysicsWorld, CapsuleDirectionPicksItsLocalAxis) {
    // Height 3, radius 0.5 along x, then along z; each reaches 1.5 from its centre on its own axis only.
    Capsule({0, 0, 0}, 0.5f, 3, 0);
    Capsule({10, 0, 0}, 0.5f, 3, 2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_TRUE(Near(hit.point, {1.5f, 0, 0}));
    // Across its axis the capsule along x is only its radius thick, so the ray from above stops at
    // 0.5 and not at 1.5.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(Near(hit.point, {0, 0.5f, 0}));
    // The second capsule lies along z, so its near end is at z = -1.5. It stands at x = 10 to keep
    // it clear of the other rays.
    ASSERT_TRUE(Physics::Raycast({10, 0, -5}, {0, 0, 1}, hit));
    EXPECT_TRUE(Near(hit.point, {10, 0, -1.5f}));
}

TEST_F(PhysicsWorld, ACapsuleShorterThanItsWidthIsASphere) {
    // The height of 0.5 is less than the two radii, which add up to 2, so no straight part
    // remains. The radius wins: the shape reaches 1 upwards, not 0.25.
    Capsule({0, 0, 0}, 1, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(Near(hit.point, {0, 1, 0}));
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    EXPECT_TRUE(Near(hit.point, {-1, 0, 0}));
}

// ---- transforms ----------------------------------------------------------------------------

TEST_F(PhysicsWorld, RotatedBoxIsHitOnItsTurnedFaces) {
    // A 4 x 1 x 1 bar turned a quarter about z stands upright: 4 tall, 1 wide.
    BoxCollider* bar = Box({0, 0, 0}, {4, 1, 1});
    bar->transform()->SetEulerAngles({0, 0, 90});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1.5f, 0}, {1, 0, 0}, hit));
    EXPECT_TRUE(Near(hit.point, {-0.5f, 1.5f, 0}));
    EXPECT_TRUE(Near(hit.normal, {-1, 0, 0}));
    // The upright bar ends at y = 2, so a ray at 2.1 passes over it. The ray at 1.5 would have
    // missed the bar before it was turned, when its top was at 0.5.
    EXPECT_FALSE(Physics::Raycast({-5, 2.1f, 0}, {1, 0, 0}, hit));

    // A cube of size 2 turned 45 degrees about y shows a corner to -z; a ray at x = 0.5 meets the face
    // between the corners (0, -sqrt2) and (sqrt2, 0).
    BoxCollider* cube = Box({20, 0, 0}, {2, 2, 2});
    cube->transform()->SetEulerAngles({0, 45, 0});
    ASSERT_TRUE(Physics::Raycast({20.5f, 0, -5}, {0, 0, 1}, hit));
    // That face follows z = x - sqrt2 relative to the cube's centre, so at x = 0.5 the hit is at
    // about -0.914.
    EXPECT_TRUE(Near(hit.point, {20.5f, 0, 0.5f - R2}));
    EXPECT_TRUE(Near(hit.normal, Vector3(1, 0, -1).Normalized()));
}

TEST_F(PhysicsWorld, RotatedCapsuleLiesAlongItsTurnedAxis) {
    // Upright (y) capsule of height 3 turned a quarter about z: it now reaches 1.5 along x.
    CapsuleCollider* lying = Capsule({0, 0, 0}, 0.5f, 3);
    lying->transform()->SetEulerAngles({0, 0, 90});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_TRUE(Near(hit.point, {1.5f, 0, 0}));
    EXPECT_TRUE(Near(hit.normal, {1, 0, 0}));
    // The core ends at x = 1, so this ray still lands on the straight wall at height 0.5, with a
    // normal pointing straight up.
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(Near(hit.point, {1, 0.5f, 0}));
    EXPECT_TRUE(Near(hit.normal, {0, 1, 0}));
}

// The objects stand 10 apart along x, so that each vertical ray meets a single shape. The rays for
// one axis of a shape check that the other axes' scale did not leak into it, except for the
// sphere, where it must.
TEST_F(PhysicsWorld, ScaleStretchesBoxesAndCapsulesAndGrowsSpheresByTheLargestAxis) {
    BoxCollider* box = Box({0, 0, 0}, {1, 1, 1});
    box->transform()->SetLocalScale({2, 4, -2}); // a mirrored axis still spans the same space
    SphereCollider* sphere = Sphere({10, 0, 0}, 0.5f);
    sphere->transform()->SetLocalScale({1, 3, 2});
    CapsuleCollider* tall = Capsule({20, 0, 0}, 0.5f, 2);
    tall->transform()->SetLocalScale({1, 3, 1});
    CapsuleCollider* wide = Capsule({30, 0, 0}, 0.5f, 2);
    wide->transform()->SetLocalScale({2, 1, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    // A unit box scaled by 4 in y has half height 2. In z the scale of -2 gives half depth 1, so
    // the near face is at -1 as with a positive scale.
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.point.z, -1, 1e-4f);

    // Radius 0.5 x 3 = 1.5 in every direction.
    ASSERT_TRUE(Physics::Raycast({10, 0, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.point.z, -1.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0.1f}, {1, 0, 0}, hit)); // from inside the box, which it leaves unhit
    // At z 0.1 the sphere of radius 1.5 is half sqrt(2.25 - 0.01), about 1.497, wide along the
    // ray, so it is met at about x 8.503.
    EXPECT_NEAR(hit.point.x, 10 - std::sqrt(1.5f * 1.5f - 0.01f), 1e-4f);

    // Height 2 x 3 = 6 (ends at y = +-3), radius unchanged.
    ASSERT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3, 1e-4f);
    // Height 2 lies on the straight wall, as the cap only starts at 3 - 0.5 = 2.5. The wall at
    // 20.5 shows that scaling y leaves the radius alone.
    ASSERT_TRUE(Physics::Raycast({25, 2, 0}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 20.5f, 1e-4f);

    // Radius 0.5 x 2 = 1 makes it no taller than wide: a sphere of radius 1.
    ASSERT_TRUE(Physics::Raycast({30, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-4f);
}

// The collider's own centre offset passes through the child's place and then the parent's scale,
// turn and position. The bounds and the ray have to agree on the result.
TEST_F(PhysicsWorld, ShapesFollowParentsAndTheirOwnCentreOffset) {
    GameObject* parent = Object("parent", {5, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetEulerAngles({0, 90, 0});
    GameObject* child = Object("child", {}, parent->transform());
    // Replaces the position given by the builder with one relative to the parent, which is scaled
    // by 2 and therefore puts the child 2 above it.
    child->transform()->SetLocalPosition({0, 1, 0});
    auto* box = child->AddComponent<BoxCollider>(Vector3{1, 1, 1}, Vector3{0, 0, 1});
    // Local (0, 1, 0) + centre (0, 0, 1), scaled by 2 and turned about y, lands at (5 +- 2, 2, 0).
    Vector3 expectedCenter = parent->transform()->TransformPoint({0, 1, 1});
    // The absolute value accepts either side of the parent, so this check does not depend on which
    // way a positive turn about y goes.
    EXPECT_NEAR(std::fabs(expectedCenter.x - 5), 2, 1e-4f);
    EXPECT_TRUE(Near(box->WorldBounds().center, expectedCenter));
    EXPECT_TRUE(Near(box->WorldBounds().Size(), {2, 2, 2}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(expectedCenter + Vector3(0, 10, 0), {0, -1, 0}, hit));
    // The centre is at y 2 and the scaled box is 2 tall, so its top is at 3.
    EXPECT_NEAR(hit.point.y, 3, 1e-4f);
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.gameObject, child);
    EXPECT_EQ(hit.transform, child->transform());
}

// Guards shapes that are worked out once and reused: none may go stale when a transform above the
// collider, its parent or its own fields change. The changes run in order and build on one
// another.
TEST_F(PhysicsWorld, AKeptShapeFollowsEveryChangeAboveItAndToItsOwnFields) {
    GameObject* top = Object("top", {1, 0, 0});
    GameObject* middle = Object("middle", {0, 2, 0}, top->transform());
    GameObject* other = Object("other", {0, 0, 9});
    GameObject* go = Object("go", {0, 0, 1}, middle->transform());
    auto* box = go->AddComponent<BoxCollider>(Vector3{1, 2, 3});
    auto* sphere = go->AddComponent<SphereCollider>(0.5f);
    // The three colliders share one object, so a single transform change has to reach each of
    // them.
    auto* capsule = go->AddComponent<CapsuleCollider>(0.3f, 2.0f, 0);
    // Each change, made after the shapes were read, must show in the next reading exactly as in a
    // collider made afresh on the same object.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the object moves", [&] { go->transform()->SetLocalPosition({0.5f, 0, 1}); }},
        {"its parent turns", [&] { middle->transform()->SetLocalEulerAngles({0, 30, 0}); }},
        {"the top scales", [&] { top->transform()->SetLocalScale({2, 1, 1}); }},
        {"the top moves twice", [&] {
             // Two moves with no reading in between, so the next reading must show the second one
             // and not merely notice that something changed.
             top->transform()->SetPosition({3, 0, 0});
             top->transform()->SetPosition({4, 0, 0});
         }},
        {"it moves to another parent", [&] { go->transform()->SetParent(other->transform(), false); }},
        {"its fields change", [&] {
             // These fields are written directly, with no setter to announce the change, so the
             // next reading has to pick it up by itself.
             box->size = {2, 2, 2};
             box->center = {0, 1, 0};
             sphere->radius = 0.75f;
             capsule->direction = 2;
             capsule->height = 3;
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Reading the bounds first makes sure there is an earlier result that could go stale.
        // Without this, a missed update might pass unnoticed.
        for (Collider* c : std::vector<Collider*>{box, sphere, capsule}) c->WorldBounds();
        change();
        // Built after the change from the kept collider's current fields, so it has no earlier
        // shape to reuse and serves as the reference.
        auto* freshBox = go->AddComponent<BoxCollider>(box->size, box->center);
        auto* freshSphere = go->AddComponent<SphereCollider>(sphere->radius, sphere->center);
        auto* freshCapsule =
            go->AddComponent<CapsuleCollider>(capsule->radius, capsule->height, capsule->direction, capsule->center);
        const std::vector<std::pair<Collider*, Collider*>> pairs = {
            {box, freshBox}, {sphere, freshSphere}, {capsule, freshCapsule}};
        for (const auto& [kept, fresh] : pairs) {
            // Tolerance 0: the kept and the fresh collider start from the same inputs, so even a
            // rounding difference is a failure.
            EXPECT_TRUE(Near(kept->WorldBounds().center, fresh->WorldBounds().center, 0));
            EXPECT_TRUE(Near(kept->WorldBounds().Size(), fresh->WorldBounds().Size(), 0));
            // Removed at once so that each round compares against new colliders only. The kept
            // three stay on the object for the next change.
            world.DestroyImmediate(fresh);
        }
    }
}

// ---- which colliders a query sees -------------------------------------------------------------

TEST_F(PhysicsWorld, NearestOfSeveralWinsWhateverTheirOrder) {
    // Added in the order far, near, middle, so neither the first nor the last added is the right
    // answer by accident.
    Box({0, 0, 8}, {1, 1, 1}, "far");
    BoxCollider* nearest = Box({0, 0, 2}, {1, 1, 1}, "near");
    Sphere({0, 0, 5}, 0.5f, "middle");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, nearest);
    // The near box's front face is at z 1.5, which is 6.5 from the start at -5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject->name, "far");

    std::vector<RaycastHit> all;
    ASSERT_EQ(Physics::RaycastAll(Ray{{0, 0, -5}, {0, 0, 1}}, all), 3);
    // The results come sorted by distance, not in the order in which the colliders were created.
    EXPECT_EQ(all[0].gameObject->name, "near");
    EXPECT_EQ(all[1].gameObject->name, "middle");
    EXPECT_EQ(all[2].gameObject->name, "far");
    // Within 10 lie the near box at 6.5 and the sphere at 9.5, while the far box at 12.5 is left
    // out. The list still holds three hits from the call before, so it is the returned count that
    // is checked.
    EXPECT_EQ(Physics::RaycastAll(Ray{{0, 0, -5}, {0, 0, 1}}, all, 10), 2);
}

TEST_F(PhysicsWorld, ARayFromInsideOneShapeStillHitsTheShapesWithinIt) {
    // The camera stands inside the player's capsule: the capsule is not hit, the things ahead are.
    Capsule({0, 1, 0}, 0.5f, 2, 1, "body");
    Sphere({0, 1.6f, 3}, 0.5f, "target");
    Sphere({0, 0, 0}, 10, "room"); // a big volume the ray also starts in
    RaycastHit hit;
    // The start at y 1.6 is inside the capsule's upper cap, whose centre is at 1.5. The target's
    // surface begins at z 2.5, straight ahead.
    ASSERT_TRUE(Physics::Raycast({0, 1.6f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "target");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
}

TEST_F(PhysicsWorld, DisabledInactiveAndDestroyedCollidersAreSkipped) {
    BoxCollider* front = Box({0, 0, 2}, {1, 1, 1}, "front");
    BoxCollider* back = Box({0, 0, 6}, {1, 1, 1}, "back");
    // Names the first object on a fixed ray, so each change below is checked by who answers: front
    // while it takes part, otherwise back.
    auto hitName = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit) ? hit.gameObject->name : std::string("nothing");
    };
    EXPECT_EQ(hitName(), "front");
    front->SetEnabled(false);
    EXPECT_EQ(hitName(), "back");
    front->SetEnabled(true);
    EXPECT_EQ(hitName(), "front");

    front->gameObject()->SetActive(false);
    EXPECT_EQ(hitName(), "back");
    front->gameObject()->SetActive(true);
    EXPECT_EQ(hitName(), "front");

    // Inactive through a parent.
    GameObject* holder = Object("holder");
    // The holder is at the origin with no turn or scale, so the box stays on the ray after it gets
    // a parent.
    back->transform()->SetParent(holder->transform());
    // With the front box out of the way, the answer depends on the holder's state alone.
    front->SetEnabled(false);
    holder->SetActive(false);
    EXPECT_EQ(hitName(), "nothing");
    holder->SetActive(true);
    EXPECT_EQ(hitName(), "back");

    // Front takes part again before it is destroyed, so its absence afterwards comes from the
    // destruction and not from being disabled.
    front->SetEnabled(true);
    world.DestroyImmediate(front->gameObject());
    EXPECT_EQ(hitName(), "back");
    // This destroys the collider component and not its object, and the result is read after a
    // step, unlike the immediate form above.
    world.Destroy(back);
    world.Step(0.016f);
    EXPECT_EQ(hitName(), "nothing");
}

TEST_F(PhysicsWorld, AColliderOnAnObjectCreatedInactiveJoinsWhenTheObjectActivates) {
    GameObject* go = Object("later", {0, 0, 2});
    // Deactivated before the collider is added, so the collider has to join on the later
    // activation instead of at the moment it is created.
    go->SetActive(false);
    go->AddComponent<SphereCollider>(0.5f);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    go->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
}

TEST_F(PhysicsWorld, LayerMaskSelectsWhatTheRaySees) {
    BoxCollider* wall = Box({0, 0, 2}, {1, 1, 1}, "wall");
    BoxCollider* client = Box({0, 0, 6}, {1, 1, 1}, "client");
    // The layer is set after the boxes have been created, so a query must go by the layer an
    // object has now.
    wall->gameObject()->layer = 3;
    client->gameObject()->layer = 8;
    struct MaskCase {
        int mask;
        const char* expected;
    };
    // The wall is nearer, so it answers whenever bit 3 is in the mask, and the client shows only
    // when that bit is clear and bit 8 is set. Bit 0 matches neither box.
    const MaskCase cases[] = {
        {LayerMask::EVERYTHING, "wall"}, {1 << 8, "client"},    {1 << 3, "wall"},
        {(1 << 3) | (1 << 8), "wall"},   {~(1 << 3), "client"}, {1 << 0, "nothing"},
        {LayerMask::NOTHING, "nothing"},
    };
    for (const MaskCase& c : cases) {
        RaycastHit hit;
        std::string got =
            Physics::Raycast({0, 0, -5}, {0, 0, 1}, 100, c.mask, hit) ? hit.gameObject->name : "nothing";
        EXPECT_EQ(got, c.expected) << "mask " << c.mask;
    }
    client->gameObject()->layer = 31;
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 100, LayerMask::Of(31), hit));
    client->gameObject()->layer = 40; // not a layer: no mask contains it
    // The mask leaves out the wall's layer 3 but has bit 8 set, so a layer of 40 wrapped round at
    // 32 would wrongly show the client.
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 100, ~(1 << 3), hit));
}

TEST_F(PhysicsWorld, TriggersAreSeenOnlyWhenTheQueryAllowsThem) {
    SphereCollider* zone = Sphere({0, 0, 2}, 0.5f, "zone");
    // Set after the collider has joined the world, so queries have to read the flag as it is now.
    zone->isTrigger = true;
    Box({0, 0, 6}, {1, 1, 1}, "wall");
    auto hitName = [](QueryTriggerInteraction q) {
        RaycastHit hit;
        return Physics::Raycast({0, 0, -5}, {0, 0, 1}, 100, LayerMask::EVERYTHING, hit, q)
                   ? hit.gameObject->name
                   : std::string("nothing");
    };
    EXPECT_EQ(hitName(QueryTriggerInteraction::UseGlobal), "zone");
    EXPECT_EQ(hitName(QueryTriggerInteraction::Ignore), "wall");
    EXPECT_EQ(hitName(QueryTriggerInteraction::Collide), "zone");
    Physics::SetQueriesHitTriggers(false);
    // The global switch decides only for UseGlobal. An explicit Collide still sees the zone on the
    // next line.
    EXPECT_EQ(hitName(QueryTriggerInteraction::UseGlobal), "wall");
    EXPECT_EQ(hitName(QueryTriggerInteraction::Collide), "zone");
}

TEST_F(PhysicsWorld, EveryOverloadCastsTheSameRay) {
    Box({0, 0, 2}, {1, 1, 1});
    // The direction has length 2, so an overload that forgot to normalize would report a different
    // distance.
    const Ray ray{{0, 0, -5}, {0, 0, 2}};
    RaycastHit a, b, c, d;
    ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, 10, LayerMask::EVERYTHING, a));
    ASSERT_TRUE(Physics::Raycast(ray.origin, ray.direction, b));
    ASSERT_TRUE(Physics::Raycast(ray, c));
    ASSERT_TRUE(Physics::Raycast(ray, 10, LayerMask::EVERYTHING, d));
    for (const RaycastHit* h : {&b, &c, &d}) {
        EXPECT_TRUE(Near(h->point, a.point));
        // Exact equality, as the overloads should lead to the same calculation and not just to a
        // close result.
        EXPECT_EQ(h->distance, a.distance);
    }
    // The box's face is at z 1.5, exactly 6.5 from the start, and the limit is inclusive. At 6.4
    // the ray stops short.
    EXPECT_TRUE(Physics::Raycast(ray.origin, ray.direction, 6.5f));
    EXPECT_FALSE(Physics::Raycast(ray.origin, ray.direction, 6.4f));
    EXPECT_FALSE(Physics::Raycast(ray, 6.4f));
    EXPECT_TRUE(Near(ray.GetPoint(a.distance / 2), a.point)); // the direction had length 2
}

// A ray asked only whether something is in the way stops at the first hit it finds: its answer
// must be the nearest-hit ray's, for every mask, trigger rule and distance, including a distance
// just short of the nearest hit or just past it.
TEST_F(PhysicsWorld, AYesOrNoRayAnswersAsTheNearestHitDoes) {
    // The shapes mix a turned box, a trigger, a capsule along x, an object on layer 8 and a
    // disabled box, so that masks, trigger rules and participation each affect some answers.
    Box({0, 0, 2}, {1, 1, 1});
    Object("turned", {2, 1, 0})->AddComponent<BoxCollider>(Vector3{2, 0.2f, 1})->transform()->SetRotation(
        Quaternion::Euler(20, 35, 10));
    Sphere({-2, 0.5f, 1}, 0.7f)->isTrigger = true;
    Capsule({0, -1.5f, -1}, 0.3f, 2, 0);
    Sphere({1, -1, 3}, 0.5f)->gameObject()->layer = 8;
    Box({-1, 2, -2}, {1, 1, 1})->SetEnabled(false);
    // A fixed seed repeats the same rays on each run with a given standard library, so the index
    // in a failure message leads back to the ray.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-4, 4), near(-2.5f, 2.5f);
    const LayerMask masks[] = {LayerMask::EVERYTHING, LayerMask(~(1 << 8)), LayerMask::Of(8)};
    const QueryTriggerInteraction rules[] = {QueryTriggerInteraction::UseGlobal,
                                             QueryTriggerInteraction::Ignore};
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vector3 origin{coordinate(random), coordinate(random), coordinate(random)};
        // Aimed among the shapes, so that many rays meet them.
        const Vector3 direction = Vector3{near(random), near(random), near(random)} - origin;
        // The mask changes on each ray and the trigger rule after every three, so six rays in a
        // row cover all the pairs: rays 0 to 2 use the first rule and rays 3 to 5 the second.
        const LayerMask mask = masks[i % 3];
        const QueryTriggerInteraction rule = rules[(i / 3) % 2];
        RaycastHit nearest;
        const bool far = Physics::Raycast(origin, direction, 100, mask, nearest, rule);
        EXPECT_EQ(Physics::Raycast(origin, direction, 100, mask, rule), far) << i;
        // After a miss there is no nearest distance to probe around.
        if (!far) continue;
        ++hits;
        // The limits are the hit distance itself, which is inclusive, the next smaller float, and
        // half way. They catch a yes-or-no ray that rounds its limit differently from the
        // nearest-hit ray.
        for (float d : {nearest.distance, std::nextafter(nearest.distance, 0.0f), nearest.distance * 0.5f}) {
            RaycastHit h;
            EXPECT_EQ(Physics::Raycast(origin, direction, d, mask, rule),
                      Physics::Raycast(origin, direction, d, mask, h, rule))
                << i << " within " << d;
        }
    }
    EXPECT_GT(hits, 300); // the rays meet the shapes often enough to tell
}

TEST_F(PhysicsWorld, BadRaysHitNothing) {
    // The box spans -50 to 50, so a sound ray from z -60 would hit it after 10. Each miss below is
    // therefore due to the bad input and not to the aim.
    Box({0, 0, 0}, {100, 100, 100});
    const float nan = std::nanf("");
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({nan, 0, -60}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, -60}, {0, nan, 1}, hit));
    // NaN compares false with any number, so a plain test for a distance beyond the limit would
    // let this ray through.
    EXPECT_FALSE(Physics::Raycast({0, 0, -60}, {0, 0, 1}, nan, LayerMask::EVERYTHING, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, -60}, {0, 0, 1e-6f}, hit)); // shorter than 1e-5 reads as zero
}

TEST_F(PhysicsWorld, QueriesSeeOnlyTheCurrentWorldOrTheSceneTheyAreAskedOf) {
    Box({0, 0, 2}, {1, 1, 1}, "first");
    {
        World other; // the most recent world is the current one
        other.CreateGameObject("second")->AddComponent<SphereCollider>(0.5f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.gameObject->name, "second");
        // The static queries go to the current world, so the older world's colliders are reached
        // through its own scene.
        const PhysicsScene* firstScene = PhysicsScene::Find(world);
        ASSERT_NE(firstScene, nullptr);
        ASSERT_TRUE(firstScene->Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, hit, 100, LayerMask::EVERYTHING,
                                        QueryTriggerInteraction::UseGlobal));
        EXPECT_EQ(hit.gameObject->name, "first");
    }
    RaycastHit hit;
    // The inner world has ended with its block, so the static queries must have gone back to the
    // first world.
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name, "first");
}

TEST_F(PhysicsWorld, ASceneHoldsExactlyTheCollidersTakingPart) {
    // A world has no scene until a collider joins it, so callers of Find have to expect null.
    EXPECT_EQ(PhysicsScene::Find(world), nullptr);
    BoxCollider* a = Box({0, 0, 0}, {1, 1, 1});
    SphereCollider* b = Sphere({3, 0, 0}, 1);
    ASSERT_NE(PhysicsScene::Find(world), nullptr);
    // The list keeps the order in which the colliders joined.
    EXPECT_EQ(PhysicsScene::Find(world)->Colliders(), (std::vector<Collider*>{a, b}));
    a->SetEnabled(false);
    EXPECT_EQ(PhysicsScene::Find(world)->Colliders(), (std::vector<Collider*>{b}));
    world.DestroyImmediate(b);
    EXPECT_EQ(PhysicsScene::Find(world), nullptr); // the scene goes with its last collider
    a->SetEnabled(true);
    // Enabling the box brings a scene back after the last one went. The scene is looked up anew
    // each time, because a pointer kept from before would no longer be valid.
    EXPECT_EQ(PhysicsScene::Find(world)->Colliders(), (std::vector<Collider*>{a}));
}

TEST_F(PhysicsWorld, OverlapSphereFindsWhatItTouches) {
    BoxCollider* box = Box({0, 0, 0}, {2, 2, 2});
    SphereCollider* ball = Sphere({5, 0, 0}, 1);
    CapsuleCollider* pole = Capsule({0, 0, 5}, 0.5f, 4);
    std::vector<Collider*> found;
    // The box ends at x 1 and the ball begins at x 4, so from 2.5 both are 1.5 away and a radius
    // of 1.6 reaches them.
    EXPECT_EQ(Physics::OverlapSphere({2.5f, 0, 0}, 1.6f, found), 2); // 1.5 from the box and from the ball
    EXPECT_EQ(found, (std::vector<Collider*>{box, ball}));
    // The list is refilled by each call: the two colliders found before do not add to this result.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f, found), 1); // wholly inside the box
    EXPECT_EQ(found[0], box);
    EXPECT_EQ(Physics::OverlapSphere({0, 2.4f, 5}, 0.5f, found), 1); // just over the pole's cap (top at 2)
    EXPECT_EQ(found[0], pole);
    // At y 2.6 the gap to the cap's top at 2 is 0.6, more than the radius of 0.5. At 2.4 it was
    // 0.4.
    EXPECT_EQ(Physics::OverlapSphere({0, 2.6f, 5}, 0.5f, found), 0);
    EXPECT_FALSE(Physics::CheckSphere({0, 2.6f, 5}, 0.5f));
    EXPECT_TRUE(Physics::CheckSphere({2.5f, 0, 0}, 1.5f, LayerMask::Of(0))); // touching the box face counts
    EXPECT_FALSE(Physics::CheckSphere({2.5f, 0, 0}, 1.4f, LayerMask::Of(0)));
    // The radius is large enough, but the objects are on layer 0 and the mask holds only layer 1.
    EXPECT_FALSE(Physics::CheckSphere({2.5f, 0, 0}, 1.6f, LayerMask::Of(1)));
}

TEST_F(PhysicsWorld, ColliderAnswersClosestPointBoundsAndItsOwnRay) {
    BoxCollider* box = Box({0, 0, 0}, {2, 2, 2});
    box->transform()->SetEulerAngles({0, 45, 0});
    // Half sizes of 1 turned by 45 degrees reach cos 45 + sin 45 = sqrt2 along x and z, while y,
    // the axis of the turn, keeps 1.
    EXPECT_TRUE(Near(box->WorldBounds().extents, {R2, 1, R2}));
    EXPECT_TRUE(Near(box->ClosestPoint({0, 0, 0.5f}), {0, 0, 0.5f})); // inside: itself
    EXPECT_TRUE(Near(box->ClosestPoint({0, 0, -5}), {0, 0, -R2}));    // the corner facing -z
    EXPECT_TRUE(Near(box->ClosestPoint({0, 5, 0}), {0, 1, 0}));

    box->SetEnabled(false); // a collider's own ray ignores whether it takes part
    RaycastHit hit;
    ASSERT_TRUE(box->Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10));
    EXPECT_TRUE(Near(hit.point, {0, 1, 0}));
    EXPECT_EQ(hit.collider, box);
    // The top face is 4 below the start, so a limit of 3.9 falls short.
    EXPECT_FALSE(box->Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 3.9f));
    // The same ray asked of the whole world misses, because there the disabled box does not take
    // part.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
}

TEST_F(PhysicsWorld, RaysReachACharacterControllerLikeAnyCollider) {
    GameObject* body = Object("player", {0, 0, 0});
    auto* controller = body->AddComponent<CharacterController>();
    // The centre is raised after the component was added, so the rays below must use the new
    // value.
    controller->center = {0, 1, 0}; // capsule from y 0 to 2, radius 0.5
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, controller);
    EXPECT_TRUE(Near(hit.point, {-0.5f, 1, 0}));
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // Raised by 1, the capsule's top is at y 2. With the centre at the object's origin it would
    // have been at 1.
    EXPECT_TRUE(Near(hit.point, {0, 2, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 1.6f, 0}, {0, 0, 1}, hit)); // the camera inside it sees out
}

} // namespace
