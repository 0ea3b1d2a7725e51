// Running tweens allocate nothing once they have started: every heap allocation of the test
// program is counted while a few steady frames run.
#include <atomic>
#include <cstdlib>
#include <new>

#include "TweenTestSupport.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
} // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

class Panel : public Component {
public:
    float alpha = 0;
    Vector2 anchored;
};

class TweenAllocationTest : public tweentest::TweenFixture {};

TEST_F(TweenAllocationTest, SteadyFramesAllocateNothing) {
    auto* panel = box->AddComponent<Panel>();
    GameObject* other = world.CreateGameObject("other");
    int updates = 0;
    TweenLocalMove(t, {1, 2, 3}, 10).OnUpdate([&] { ++updates; });
    TweenLocalScale(other->transform(), 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    TweenLocalRotation(other->transform(), Quaternion::Euler(0, 90, 0), 10).SetUpdate(true);
    TweenFloat(
        panel, [panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, 1, 10);
    TweenSequence s = TweenSequence::Create();
    s.Append(TweenVector2(
                 panel, [panel] { return panel->anchored; }, [panel](Vector2 p) { panel->anchored = p; },
                 {0, 100}, 10))
        .Join(TweenLocalEulerAngles(other->transform(), {0, 0, 360}, 3))
        .AppendCallback([] {})
        .OnUpdate([&] { ++updates; });
    TweenDelayedCall(30, [] {});
    Frames(2); // everything has started
    gAllocations = 0;
    gCounting = true;
    Frames(10);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(updates, 24);
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 6);
}

} // namespace
