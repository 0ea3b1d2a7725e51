// Ray casts and a steady character move run every frame, so they must not touch the heap. This
// program counts global allocations while a test asks it to.
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestSupport.h"

#define TESTSUPPORT_COUNTING_OPERATOR_NEW
#include "support/AllocationCounter.h"

using namespace physics_test;

namespace {

TEST_F(PhysicsWorld, QueriesAndASteadyMoveDoNotAllocate) {
    for (int i = 0; i < 10; ++i) {
        Box({static_cast<float>(i), 0, 5}, {0.5f, 0.5f, 0.5f});
        Sphere({static_cast<float>(i), 2, 5}, 0.3f);
        Capsule({static_cast<float>(i), -2, 5}, 0.2f, 1);
    }
    Box({0, -0.5f, 0}, {40, 1, 40}, "floor");
    GameObject* body = Object("player", {0, 0.08f, 0});
    auto* controller = body->AddComponent<CharacterController>();
    controller->center = {0, 1, 0};
    std::vector<RaycastHit> hits;
    std::vector<Collider*> overlaps;
    hits.reserve(64);
    overlaps.reserve(64);
    controller->Move({0.01f, -0.01f, 0}); // the first move sizes its obstacle list

    testsupport::AllocationCounter counter;
    RaycastHit hit;
    int found = 0;
    for (int i = 0; i < 100; ++i) {
        found += Physics::Raycast({static_cast<float>(i % 10), 0, -5}, {0, 0, 1}, hit);
        found += Physics::Raycast(Ray{{0, 0, -5}, {0.1f, 0.2f, 1}}, hit, 50, LayerMask::EVERYTHING);
        Physics::RaycastAll(Ray{{-5, 0, 5}, {1, 0, 0}}, hits);
        Physics::OverlapSphere({3, 0, 5}, 2, overlaps);
        controller->Move({0.01f, -0.01f, 0});
    }
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_GT(found, 100);
    world.CreateGameObject("proof that the counter counts");
    EXPECT_GT(counter.Count(), 0);
    EXPECT_EQ(hits.size(), 10u);
}

} // namespace
