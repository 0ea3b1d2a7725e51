// Ray casts and a steady character move run every frame, so they must not touch the heap. This
// program counts global allocations while a test asks it to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "PhysicsTestSupport.h"

namespace {
bool gCounting = false;
long gAllocations = 0;
} // namespace

// GCC pairs the inlined free() below with `new` at each call site and warns, though malloc/free is
// exactly the pairing these replacements make.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace physics_test;

namespace {

class CountAllocations {
public:
    CountAllocations() {
        gAllocations = 0;
        gCounting = true;
    }
    ~CountAllocations() { gCounting = false; }
    long Count() const { return gAllocations; }
};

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

    CountAllocations counter;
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
