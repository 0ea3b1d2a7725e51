#include "engine/services/MainThreadDispatcher.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Static initialisation runs on the thread that runs main().
const std::thread::id gMainThread = std::this_thread::get_id();

// Frame deltas arrive as floats; a delay that lands a hair past a frame boundary still runs there.
constexpr double DUE_SLACK_SECONDS = 1e-6;

bool OnMainThread() {
    return std::this_thread::get_id() == gMainThread;
}

StaticReset gReset([] {
    MainThreadDispatcher& d = MainThreadDispatcher::Main();
    d.Clear();
    d.Forget();
});
} // namespace

MainThreadDispatcher::~MainThreadDispatcher() {
    if (World::IsAlive(world)) world->RemoveFrameHook(&MainThreadDispatcher::Hook, this);
}

MainThreadDispatcher& MainThreadDispatcher::Main() {
    // Never destroyed: worlds may still hold its hook while the process exits.
    static MainThreadDispatcher* main = [] {
        auto* d = new MainThreadDispatcher;
        d->autoAttach = true;
        return d;
    }();
    return *main;
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
    Enqueue(0, std::move(fn));
}

void MainThreadDispatcher::PostDelayed(double seconds, std::function<void()> fn) {
    Enqueue(seconds > 0 ? seconds : 0, std::move(fn));
}

void MainThreadDispatcher::Enqueue(double delaySeconds, std::function<void()> fn) {
    if (!fn) return;
    bool main = OnMainThread();
    if (main && autoAttach && World::Current() && World::Current() != world) Attach(*World::Current());
    std::lock_guard<std::mutex> lock(mutex);
    // The main thread knows the frame's time; other threads use the time of the last dispatch.
    if (main && world) now = std::max(now, Time::UnscaledTime());
    pending.push_back({now + delaySeconds, nextSequence++, std::move(fn)});
}

void MainThreadDispatcher::Attach(World& w) {
    if (world && world != &w) Detach();
    w.RemoveFrameHook(&MainThreadDispatcher::Hook, this);
    w.AddFrameHook(FramePhase::Dispatch, &MainThreadDispatcher::Hook, this);
    world = &w;
    std::lock_guard<std::mutex> lock(mutex);
    double t = Time::UnscaledTime();
    if (t < now) {
        // A new world restarts the clock; keep what is waiting the same distance away.
        for (Entry& e : pending)
            e.due -= now - t;
    }
    now = t;
}

void MainThreadDispatcher::Detach() {
    // The attached world may be gone already (a test or benchmark that builds one world after another).
    if (World::IsAlive(world)) world->RemoveFrameHook(&MainThreadDispatcher::Hook, this);
    world = nullptr;
}

void MainThreadDispatcher::Forget() {
    world = nullptr;
}

void MainThreadDispatcher::Hook(void* self) {
    static_cast<MainThreadDispatcher*>(self)->RunDue();
}

void MainThreadDispatcher::RunDue() {
    if (dispatching) return; // a callback that pumps the dispatcher itself gets nothing twice
    dispatching = true;
    running.clear();
    {
        std::lock_guard<std::mutex> lock(mutex);
        double t = Time::UnscaledTime();
        if (t < now)
            for (Entry& e : pending)
                e.due -= now - t;
        now = t;
        size_t kept = 0;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].due <= now + DUE_SLACK_SECONDS) {
                running.push_back(std::move(pending[i]));
            } else {
                // Never move an entry onto itself: libc++ leaves a self-moved std::function empty,
                // and the callback kept for later would throw bad_function_call instead of running.
                if (kept != i) pending[kept] = std::move(pending[i]);
                ++kept;
            }
        }
        pending.resize(kept);
    }
    // Sequence numbers are unique, so the order is total and std::sort (which, unlike stable_sort,
    // takes no buffer from the heap) gives the same order.
    std::sort(running.begin(), running.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (Entry& e : running) {
        try {
            e.fn();
        } catch (const std::exception& ex) {
            Log::Error(std::string("main-thread callback threw: ") + ex.what());
        } catch (...) {
            Log::Error("main-thread callback threw an unknown exception");
        }
    }
    running.clear();
    dispatching = false;
}

size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return pending.size();
}

void MainThreadDispatcher::Clear() {
    std::vector<Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dropped.swap(pending);
        now = 0;
    }
    // Destroyed outside the lock: a captured object's destructor may post.
}

} // namespace engine
