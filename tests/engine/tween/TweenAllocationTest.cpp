// Running tweens allocate nothing once they have started: every heap allocation of the test
// program is counted while a few steady frames run.
#include "TweenTestSupport.h"

#define TESTSUPPORT_COUNTING_OPERATOR_NEW
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// Starts several kinds of tween, lets them settle for two frames, then counts heap allocations
// over ten more. The panel supplies a float and a vector for the getter and setter tweens, while
// the other tweens work on two transforms.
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
    // Two frames make one 0.5 s loop, so the counted frames also cover the turn from one loop to
    // the next.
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
    testsupport::AllocationCounter counter;
    Frames(10);
    EXPECT_EQ(counter.Count(), 0);
    // Two OnUpdate callbacks, on the move and on the sequence, each run in 2 + 10 frames.
    EXPECT_EQ(updates, 24);
    // Four plain tweens, the sequence and the delayed call; the two tweens inside the sequence are
    // not counted.
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 6);
}

} // namespace
