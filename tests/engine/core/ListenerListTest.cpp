// The one listener list: order, what changes during a call do, throwing listeners, listeners tied
// to a component, removal by id and by value.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// The first listener captures `second` and `added` by reference, since both ids are given out only
// after its own lambda is made. Call "a" runs "first", which removes `second` before its turn and
// adds a listener that has to wait. Call "b" then runs "first" and "added".
TEST(ListenerListTest, ListenersRemovedDuringACallAreSkippedAndAddedOnesWaitForTheNextCall) {
    ListenerList<void(const std::string&)> list;
    Calls calls;
    ListenerId second = 0, added = 0;
    list.AddListener([&](const std::string& id) {
        calls.push_back("first " + id);
        list.RemoveListener(second); // a screen closed by the call
        // Without the check on `added`, call "b" would add another copy and the count at the end
        // would be 3 instead of 2.
        if (!added) added = list.AddListener([&](const std::string& x) { calls.push_back("added " + x); });
    });
    second = list.AddListener([&](const std::string& id) { calls.push_back("second " + id); });
    EXPECT_EQ(list.ListenerCount(), 2u);

    list.Invoke("a");
    list.Invoke("b");
    EXPECT_EQ(calls, (Calls{"first a", "first b", "added b"}));
    EXPECT_EQ(list.ListenerCount(), 2u);
}

TEST(ListenerListTest, AListenerAddedDuringANestedCallWaitsUntilTheOutermostCallHasReturned) {
    ListenerList<void(int)> list;
    Calls calls;
    bool added = false;
    list.AddListener([&](int depth) {
        calls.push_back("outer " + std::to_string(depth));
        // Only depth 0 goes on to add and invoke. Invoke(1) re-enters this same listener, so
        // without the test it would recurse without end.
        if (depth == 0) {
            if (!added) list.AddListener([&](int d) { calls.push_back("late " + std::to_string(d)); });
            added = true;
            list.Invoke(1); // the nested call does not reach the new listener either
        }
    });
    list.Invoke(0);
    EXPECT_EQ(calls, (Calls{"outer 0", "outer 1"}));
    calls.clear();
    // The outer call is over, so the late listener is now reached, after the one added before it.
    // Depth 2 skips the branch above, so nothing more is added.
    list.Invoke(2);
    EXPECT_EQ(calls, (Calls{"outer 2", "late 2"}));
}

TEST(ListenerListTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    ListenerList<void()> list;
    int reached = 0;
    list.AddListener([] { throw std::runtime_error("bad handler"); });
    // An int is not a std::exception and has no what() to log, hence the "unknown exception" text
    // expected below.
    list.AddListener([] { throw 42; });
    list.AddListener([&] { ++reached; });
    LogCapture log;
    // Both throwing listeners stand ahead of the counting one, so `reached` gets to 2 only if
    // neither exception cuts its call short.
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(reached, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad handler"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown exception"));
}

TEST(ListenerListTest, RemovingTwiceAnUnknownIdOrAnotherListsIdChangesNothing) {
    ListenerList<void()> list, other;
    int a = 0, b = 0;
    const ListenerId ta = list.AddListener([&] { ++a; });
    const ListenerId tb = list.AddListener([&] { ++b; });
    // Were ids counted per list, this first id of `other` could equal `ta`, and removing it from
    // `list` could hit the wrong listener.
    const ListenerId elsewhere = other.AddListener([] {});
    EXPECT_NE(ta, tb);
    EXPECT_NE(tb, elsewhere) << "ids are unique across lists";
    list.RemoveListener(ta);
    list.RemoveListener(ta);
    list.RemoveListener(0);
    list.RemoveListener(elsewhere);
    // Id 0 stands for no listener: it is what a refused add returns, and removing it above did
    // nothing.
    EXPECT_EQ(list.AddListener(nullptr), 0u) << "an empty callable adds nothing";
    list.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(other.ListenerCount(), 1u);
    list.RemoveAllListeners();
    EXPECT_EQ(list.ListenerCount(), 0u);
}

class ResultsPanel final : public Component {
public:
    int heard = 0;
};

TEST(ListenerListTest, AListenerTiedToAComponentIsDroppedOnceTheComponentIsDestroyed) {
    World world;
    ResultsPanel* screen = world.CreateGameObject("Results")->AddComponent<ResultsPanel>();
    ListenerList<void()> list;
    int free = 0;
    // The lambda holds a raw pointer. Passing `screen` as the first argument is what ties the
    // listener to the component's life.
    list.AddListener(screen, [screen] { ++screen->heard; });
    list.AddListener([&] { ++free; });
    list.Invoke();
    EXPECT_EQ(screen->heard, 1);
    world.DestroyImmediate(screen->gameObject());
    EXPECT_EQ(list.ListenerCount(), 1u);
    list.Invoke(); // would touch freed memory if the tied listener ran (the sanitizer build would say)
    EXPECT_EQ(free, 2);
}

// A comparable callable, as the bus's handlers are: equal when they name the same receiver.
struct Probe {
    Calls* calls;
    std::string name;
    void operator()(int v) const { calls->push_back(name + " " + std::to_string(v)); }
    // Two probes with the same name are still different if they write to different vectors. The
    // vector is not owned and has to outlive the calls.
    bool operator==(const Probe& o) const { return calls == o.calls && name == o.name; }
};

TEST(ListenerListTest, ComparableListenersAreRemovedByValueEarliestFirst) {
    Calls calls;
    ListenerList<void(int), Probe> list;
    list.AddListener(Probe{&calls, "a"});
    list.AddListener(Probe{&calls, "b"});
    list.AddListener(Probe{&calls, "a"}); // twice: called twice
    list.Invoke(1);
    // The list goes from a, b, a to b, a, so call 2 gives "b 2" before "a 2". Taking out the later
    // one would give the opposite order.
    list.RemoveListener(Probe{&calls, "a"});
    list.Invoke(2);
    list.RemoveListener(Probe{&calls, "a"});
    list.RemoveListener(Probe{&calls, "a"}); // none left: nothing happens
    list.Invoke(3);
    EXPECT_EQ(calls, (Calls{"a 1", "b 1", "a 1", "b 2", "a 2", "b 3"}));
}

} // namespace
