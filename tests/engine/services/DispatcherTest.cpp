// The main-thread dispatcher: where in the frame callbacks run, their order, callbacks posted while
// others run, posts from other threads, exceptions, and delays on unscaled time.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/services/MainThreadDispatcher.h"

using namespace engine;
using services_test::WorldFixture;

namespace {

// Callbacks and a probe component append to one list of strings, or to local counters, and the
// tests compare these after stepping the world. This pointer leads the component, which the world
// creates, to the running fixture's list. Posting runs nothing by itself, so a test posts first
// and then steps frames. The later lifetime tests build their own worlds to check attaching,
// detaching and destruction.
std::vector<std::string>* gOrder = nullptr;

// Both methods write through gOrder unchecked, so this component may only be stepped between the
// fixture's SetUp and TearDown.
class StartRecorder : public Component {
protected:
    void Start() override { gOrder->push_back("Start"); }
    void Update() override { gOrder->push_back("Update"); }
};

class DispatcherTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        gOrder = &order;
    }
    void TearDown() override {
        gOrder = nullptr;
        WorldFixture::TearDown();
    }
    // Bound while the fixture is constructed, before SetUp runs, so it relies on Services handing
    // out the same dispatcher throughout the test.
    MainThreadDispatcher& d = Services::Dispatcher();
    std::vector<std::string> order;
};

TEST_F(DispatcherTest, CallbacksRunAtTheDispatchPointBeforeStartAndUpdateInPostingOrder) {
    world.CreateGameObject("probe")->AddComponent<StartRecorder>();
    d.Post([this] { order.push_back("a"); });
    d.Post([this] { order.push_back("b"); });
    d.Post([this] { order.push_back("c"); });
    EXPECT_TRUE(order.empty()) << "nothing runs inside Post";
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "Start", "Update"}));
    EXPECT_EQ(d.PendingCount(), 0u);
}

TEST_F(DispatcherTest, ACallbackPostedWhileCallbacksRunWaitsForTheNextFrame) {
    // A dispatch runs only what was waiting when it began. Even a delay of 0 posted from inside
    // waits a frame; otherwise a callback that posts itself again could keep the frame from ever
    // ending.
    d.Post([this] {
        order.push_back("first");
        d.Post([this] { order.push_back("posted inside"); });
        d.PostDelayed(0, [this] { order.push_back("delayed 0 inside"); });
    });
    d.Post([this] { order.push_back("second"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted inside", "delayed 0 inside"}));
}

TEST_F(DispatcherTest, AThrowingCallbackIsLoggedAndTheNextOneStillRuns) {
    LogCapture log;
    d.Post([] { throw std::runtime_error("service result broke"); });
    d.Post([this] { order.push_back("after"); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "service result broke"));
}

TEST_F(DispatcherTest, PostsFromOtherThreadsAllRunOnTheMainThreadInEachThreadsOrder) {
    constexpr int THREADS = 4, POSTS = 2000;
    // These lists have no lock because callbacks are expected to touch them on the main thread
    // alone; offMain counts any that run elsewhere.
    std::vector<std::vector<int>> seen(THREADS);
    std::atomic<int> offMain{0};
    std::thread::id mainId = std::this_thread::get_id();
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < POSTS; ++i)
                d.Post([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[static_cast<size_t>(t)].push_back(i);
                });
            // Counted after the thread's last post, so once the main loop sees all four, every
            // callback is already in the queue.
            ++finished;
        });
    // The main thread keeps stepping frames while the others post.
    while (finished < THREADS)
        Frames(1);
    for (auto& th : threads)
        th.join();
    // Posts made after the loop's last dispatch may still be waiting, and this frame runs them.
    Frames(1);
    EXPECT_EQ(offMain, 0);
    // Only the order within each thread is checked, since the interleaving between threads varies
    // from run to run.
    for (int t = 0; t < THREADS; ++t) {
        ASSERT_EQ(seen[static_cast<size_t>(t)].size(), static_cast<size_t>(POSTS)) << "thread " << t;
        for (int i = 0; i < POSTS; ++i)
            ASSERT_EQ(seen[static_cast<size_t>(t)][static_cast<size_t>(i)], i);
    }
}

TEST_F(DispatcherTest, ADelayedPostRunsOnTheFirstFrameItsUnscaledDelayHasPassedEvenWhilePaused) {
    Time::SetTimeScale(0); // the game's pause key
    struct Case {
        double delay;
        int frame; // 1-based frame it runs in, at 1/8 s a frame
    };
    // Frame n ends a wait of n/8 s. A delay of 0.125 is reached exactly on frame 1, while 0.2 lies
    // between 0.125 and 0.25 and so waits for frame 2. Eighths are exact in binary, so no rounding
    // shifts these limits.
    const std::vector<Case> cases = {{0, 1}, {0.125, 1}, {0.2, 2}, {0.5, 4}, {1.0, 8}};
    std::vector<int> ranAt(cases.size(), 0);
    int frame = 0;
    // Captures frame by reference to read its value when the callback runs, but i by value because
    // the loop moves on. A 0 left in ranAt means the callback never ran.
    for (size_t i = 0; i < cases.size(); ++i)
        d.PostDelayed(cases[i].delay, [&, i] { ranAt[i] = frame; });
    for (frame = 1; frame <= 10; ++frame)
        Frames(1);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ranAt[i], cases[i].frame) << "delay " << cases[i].delay;
}

TEST_F(DispatcherTest, CallbacksDueInTheSameFrameRunByDueTimeThenPostingOrder) {
    d.PostDelayed(0.25, [this] { order.push_back("late"); });
    d.PostDelayed(0.125, [this] { order.push_back("early"); });
    d.PostDelayed(0.25, [this] { order.push_back("late, posted second"); });
    Frames(1);                                  // runs "early" alone
    d.Post([this] { order.push_back("now"); }); // due at 0.125, before both "late" ones
    // Unscaled time reaches 0.25 here, so both late callbacks become due together with the one
    // just posted.
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "now", "late", "late, posted second"}));
}

TEST_F(DispatcherTest, CallbacksThatStayWaitingAtTheFrontOfTheQueueStillRunWhenDue) {
    // Entries kept in place (nothing before them ran) were once moved onto themselves, which
    // empties a std::function under libc++: they then threw instead of running.
    LogCapture log;
    // This entry stays at the front while others leave the queue: "now" runs on frame 1 and the
    // 0.3 one on frame 3, at 0.375 s. It then runs on frame 4 itself, ahead of the last entry with
    // the same delay.
    d.PostDelayed(0.5, [this] { order.push_back("front, 0.5"); });
    d.PostDelayed(0.3, [this] { order.push_back("second, 0.3"); });
    d.Post([this] { order.push_back("now"); });
    d.PostDelayed(0.5, [this] { order.push_back("last, 0.5"); });
    Run(1);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "second, 0.3", "front, 0.5", "last, 0.5"}));
    EXPECT_EQ(d.PendingCount(), 0u);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "main-thread callback threw"));
}

TEST_F(DispatcherTest, ClearDropsWaitingCallbacks) {
    d.Post([this] { order.push_back("dropped"); });
    d.PostDelayed(1, [this] { order.push_back("dropped too"); });
    d.Clear();
    Run(2);
    EXPECT_TRUE(order.empty());
}

TEST(DispatcherLifetimeTest, ADetachedOrDestroyedDispatcherNoLongerRunsAndTheWorldStepsOn) {
    World world;
    std::vector<int> ran;
    {
        // Declared in an inner block so that its destructor runs while the world is still alive
        // and can be stepped afterwards.
        MainThreadDispatcher local;
        local.Attach(world);
        local.Attach(world); // twice: still one hook
        local.Post([&] { ran.push_back(1); });
        world.Step(0.125f);
        EXPECT_EQ(ran, std::vector<int>{1});
        local.Detach();
        // A dispatcher made locally does not attach itself when posted to, unlike the main one in
        // the next test, so this callback just waits.
        local.Post([&] { ran.push_back(2); });
        world.Step(0.125f);
        EXPECT_EQ(ran, std::vector<int>{1});
        local.Attach(world);
        local.Post([&] { ran.push_back(3); });
    } // destroyed attached: its hook leaves the world
    world.Step(0.125f);
    EXPECT_EQ(ran, std::vector<int>{1});
}

TEST(DispatcherLifetimeTest, TheMainDispatcherHooksItselfIntoTheCurrentWorldWhenPostedTo) {
    World world;
    bool ran = false;
    Services::Dispatcher().Post([&] { ran = true; });
    world.Step(0.125f);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Services::Dispatcher().AttachedWorld(), &world);
    // The main dispatcher outlives this test's world, so it is unhooked before the world goes.
    Services::Dispatcher().Detach();
}

TEST(DispatcherLifetimeTest, DelaysCarryOverToANewWorldWhoseClockStartsAgain) {
    MainThreadDispatcher d;
    bool ran = false;
    {
        World first;
        d.Attach(first);
        for (int i = 0; i < 40; ++i)
            first.Step(0.125f); // unscaled time 5 s
        // Posted at 5 s, this is due at 6 s on the first world's clock. Kept as an absolute time
        // it would need 48 frames of the second world; carried over as the remaining 1 s it needs
        // eight, so seven frames must not run it.
        d.PostDelayed(1, [&] { ran = true; });
        d.Detach();
    }
    World second; // unscaled time back at 0
    d.Attach(second);
    for (int i = 0; i < 7; ++i)
        second.Step(0.125f);
    EXPECT_FALSE(ran);
    second.Step(0.125f);
    EXPECT_TRUE(ran);
    d.Detach();
}

} // namespace
