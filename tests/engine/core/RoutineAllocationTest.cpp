// Routines that start and end in steady frames take nothing from the heap once frames of their size
// have been made, and a frame handed on to a routine of another size never overlaps a live one.
// This program counts global allocations while a test asks it to.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "engine/core/Engine.h"

#define TESTSUPPORT_COUNTING_OPERATOR_NEW
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// Under AddressSanitizer frames go back to the heap (so that it sees a use after the end).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif
#else
constexpr bool POOLED = true;
#endif

class Host : public Component {};

Coroutine Small(int* ended) {
    co_await NextFrame();
    ++*ended;
}

// A frame several size classes larger than Small's, with locals that must survive its waits.
Coroutine Large(int seed, std::vector<int>* sums) {
    std::array<int, 200> values;
    std::iota(values.begin(), values.end(), seed);
    co_await NextFrame();
    co_await Small(&values[0]); // a child in the middle of it
    sums->push_back(std::accumulate(values.begin(), values.end(), 0));
}

TEST(RoutineAllocationTest, RoutinesStartedAndEndedInSteadyFramesReuseTheirFrames) {
    World world;
    Host* host = world.CreateGameObject("host")->AddComponent<Host>();
    int ended = 0;
    std::vector<int> sums;
    sums.reserve(64);
    const auto round = [&](int i) {
        host->StartCoroutine(Small(&ended));
        host->StartCoroutine(Large(i, &sums));
        host->StartCoroutine(Small(&ended));
        for (int f = 0; f < 3; ++f) world.Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 3; ++i) round(i); // frames of each size made, the world's lists grown
    testsupport::AllocationCounter counter;
    for (int i = 3; i < 20; ++i) round(i);
    if (POOLED) {
        EXPECT_EQ(counter.Count(), 0);
    }
    ASSERT_EQ(sums.size(), 20u);
    // Each large routine's values (seed .. seed + 199, the first bumped once by its child) intact.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sums[static_cast<size_t>(i)], 200 * i + 199 * 100 + 1) << "round " << i;
    EXPECT_EQ(ended, 40);
}

} // namespace
