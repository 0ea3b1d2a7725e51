// Timed routines: the waits, time scale, nesting, the frame order and stopping with the owner.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Collects stamped lines from the routines under test. Its own hooks add to the trace only when
// `traceUpdates` is set, so the other tests see nothing but what their routines marked.
class Host : public Component {
public:
    std::vector<std::string> trace;
    // The stamp is the frame being run, so "scaled@15" means the routine resumed during the
    // fifteenth step. Marks made before any step read "@0".
    void Mark(const std::string& s) { trace.push_back(s + "@" + std::to_string(Time::FrameCount())); }

protected:
    void Update() override { if (traceUpdates) Mark("update"); }
    void LateUpdate() override { if (traceUpdates) Mark("late"); }

public:
    bool traceUpdates = false;
};

// Pointer and seconds are parameters, which a coroutine copies into its own frame, so they are
// still there after the wait.
Coroutine WaitScaled(Host* h, float s) {
    co_await WaitForSeconds(s);
    h->Mark("scaled");
}
Coroutine WaitUnscaled(Host* h, float s) {
    co_await WaitForSecondsRealtime(s);
    h->Mark("unscaled");
}

struct RoutineTest : ::testing::Test {
    World world;
    // Built from `world`, so it has to be declared after it: members are initialised in order of
    // declaration.
    Host* host = world.CreateGameObject("host")->AddComponent<Host>();
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

TEST_F(RoutineTest, ScaledWaitsStopAtTimeScaleZeroAndUnscaledOnesGoOn) {
    // At 0.1 s a frame, 0.5 s takes five frames. The real-time wait ends in frame 5 although the
    // scale is 0, while the scaled one has used up nothing after ten. Four frames at scale 1 bring
    // it to 0.4 s, and the fifth, frame 15, ends it.
    host->StartCoroutine(WaitScaled(host, 0.5f));
    host->StartCoroutine(WaitUnscaled(host, 0.5f));
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"unscaled@5"}));
    Time::SetTimeScale(1);
    Frames(4);
    EXPECT_EQ(host->trace.size(), 1u);
    Frames(1);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"unscaled@5", "scaled@15"}));
}

TEST_F(RoutineTest, ResumesBetweenUpdateAndLateUpdateAndEndOfFrameAfterBoth) {
    host->traceUpdates = true;
    // This uses up frame 1, so the host is already started and the step being checked is frame 2.
    world.Step(0.1f); // host starts
    host->trace.clear();
    // The body runs up to its first wait inside StartCoroutine, hence "begin@1" before the next
    // step. The host comes in as a parameter and not as a capture: captures live in the lambda
    // object, a temporary that is gone once this statement ends, while the routine still has waits
    // ahead.
    host->StartCoroutine([](Host* h) -> Coroutine {
        h->Mark("begin");
        co_await NextFrame();
        h->Mark("next");
        co_await WaitForEndOfFrame();
        h->Mark("end");
    }(host));
    world.Step(0.1f);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"begin@1", "update@2", "next@2", "late@2", "end@2"}));
}

// StartCoroutine has already run the body as far as the wait, so the empty trace shows that a wait
// of 0 s does suspend. The next frame ends it.
TEST_F(RoutineTest, ZeroSecondWaitStillWaitsAFrame) {
    host->StartCoroutine(WaitScaled(host, 0));
    EXPECT_TRUE(host->trace.empty());
    Frames(1);
    EXPECT_EQ(host->trace.size(), 1u);
}

TEST_F(RoutineTest, PredicatesAndNestedRoutines) {
    bool open = false;
    auto inner = [](Host* h, bool* gate) -> Coroutine {
        h->Mark("inner-start");
        auto gateOpen = [gate] { return *gate; };
        co_await WaitUntil(gateOpen);
        h->Mark("inner-done");
    };
    // `inner` is copied into this lambda, and the lambda is a named local, so both outlive the
    // routine that uses them.
    auto outer = [inner](Host* h, bool* gate) -> Coroutine {
        co_await inner(h, gate);
        h->Mark("outer-after");
        auto stillOpen = [gate] { return *gate; };
        co_await WaitWhile(stillOpen);
        h->Mark("outer-done");
    };
    host->StartCoroutine(outer(host, &open));
    EXPECT_EQ(host->trace, (std::vector<std::string>{"inner-start@0"}));
    Frames(3);
    EXPECT_EQ(host->trace.size(), 1u);
    // Frames 1 to 3 found the gate closed. Frame 4 finds it open and ends the inner routine, and
    // the outer one goes on in the same frame, with no extra frame for the hand-over.
    open = true;
    Frames(1);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"inner-start@0", "inner-done@4", "outer-after@4"}));
    Frames(2);
    EXPECT_EQ(host->trace.size(), 3u);
    // WaitWhile held through frames 5 and 6 with the gate open, so closing it now ends the wait in
    // frame 7.
    open = false;
    Frames(1);
    EXPECT_EQ(host->trace.back(), "outer-done@7");
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);
}

TEST_F(RoutineTest, APredicateKeepsWhatItCapturedIntact) {
    auto shared = std::make_shared<int>(0);
    // The routine holds copies of the pointer, one as its parameter and one inside the predicate.
    // A count back at 1 at the end shows that all of them were destroyed along with the routine.
    host->StartCoroutine([](std::shared_ptr<int> value) -> Coroutine {
        auto positive = [value] { return *value > 0; };
        co_await WaitUntil(positive);
    }(shared));
    // The predicate is asked while the value is still 0, then again after it changes, so its
    // capture has to survive several frames of waiting.
    Frames(2);
    *shared = 1;
    Frames(2);
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);
    EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(RoutineTest, StopsWithItsOwnerAndOnDeactivation) {
    host->StartCoroutine(WaitScaled(host, 1));
    EXPECT_EQ(world.RunningCoroutineCount(), 1u);
    // No frame runs before the count is read, so deactivation has to stop the routine at once.
    // Destroy, further down, takes effect at the end of a frame, which is why steps come before
    // that check.
    host->gameObject()->SetActive(false);
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);
    host->gameObject()->SetActive(true);
    host->StartCoroutine(WaitScaled(host, 1));
    world.Destroy(host->gameObject());
    Frames(20);
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);
}

TEST_F(RoutineTest, StopCoroutineByIdAndARoutineStoppingItself) {
    // Stopped before any frame runs, so its 0.2 s wait never ends and "scaled" stays out of the
    // trace.
    CoroutineId a = host->StartCoroutine(WaitScaled(host, 0.2f));
    host->StartCoroutine([](Host* h) -> Coroutine {
        co_await NextFrame();
        // Stopping does not cut off the code that is running: the body continues to its next
        // co_await, which is why "after-stop" is still marked and "never" is not.
        h->StopAllCoroutines(); // stops itself too; it must not be resumed again
        h->Mark("after-stop");
        co_await NextFrame();
        h->Mark("never");
    }(host));
    host->StopCoroutine(a);
    Frames(5);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"after-stop@1"}));
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
    LogCapture log;
    host->StartCoroutine([](Host*) -> Coroutine {
        co_await NextFrame();
        throw std::runtime_error("bad wait");
    }(host));
    // The throw comes in the first frame. The second would show up a routine that was resumed
    // after failing.
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Host"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad wait"));
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);
}

// Where a build resumes routines directly (WebAssembly without tail calls) these are its own paths:
// a child that ends inside its parent's co_await, and a child's failure ending the parent.
TEST_F(RoutineTest, AChildThatEndsAtOnceHandsBackAtOnceAndAFailingChildEndsItsParent) {
    // The co_return is what makes this lambda a coroutine, as it has no wait. It therefore ends
    // while the parent is still inside its co_await.
    auto quick = [](Host* h) -> Coroutine {
        h->Mark("quick");
        co_return;
    };
    // With `atOnce` the exception leaves before any suspension, inside StartCoroutine. Otherwise
    // it comes out of a resume one frame later. Both have to end the parent.
    auto failing = [](Host* h, bool atOnce) -> Coroutine {
        h->Mark("failing");
        if (!atOnce) co_await NextFrame();
        throw std::runtime_error("child broke");
    };
    auto parent = [quick, failing](Host* h, bool atOnce) -> Coroutine {
        co_await quick(h);
        h->Mark("after-quick");
        co_await failing(h, atOnce);
        h->Mark("after-failing");
    };
    for (bool atOnce : {true, false}) {
        LogCapture log;
        host->trace.clear();
        // The second round starts two frames after the first, so the expected stamps are built
        // from the current frame.
        const long long start = Time::FrameCount();
        host->StartCoroutine(parent(host, atOnce));
        const std::string at = "@" + std::to_string(start);
        EXPECT_EQ(host->trace, (std::vector<std::string>{"quick" + at, "after-quick" + at, "failing" + at}))
            << "at once " << atOnce;
        Frames(2);
        EXPECT_EQ(host->trace.size(), 3u) << "the parent never goes on after a failed child";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "child broke"));
        EXPECT_EQ(world.RunningCoroutineCount(), 0u);
    }
}

TEST(RandomTest, RangesAndSeeding) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        // The whole-number range leaves out its upper end, so 0 to 3 gives 0, 1 or 2. The float
        // range below may return either end.
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        first.push_back(v);
        float f = Random::Range(0.9f, 1.1f);
        ASSERT_GE(f, 0.9f);
        ASSERT_LE(f, 1.1f);
        float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
        // The results are dropped, but the draws have to be made: each one moves the generator on,
        // and the integers match `first` only if the calls come in the same order as before.
        Random::Range(0.9f, 1.1f);
        Random::Value();
    }
}

} // namespace
