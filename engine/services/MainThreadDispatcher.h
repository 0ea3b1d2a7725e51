#pragma once
// Runs callbacks on the main thread at the Dispatch point of each frame. Service results from any
// thread are posted here, so game code only ever sees them between the input poll and Start/Update.
//
// Contract:
// - Post and PostDelayed may be called from any thread; callbacks run on the main thread only.
// - A frame runs what was due when its Dispatch phase began, in order of due time, then posting
//   order. A callback posted while callbacks run waits for the next frame, even with no delay.
// - Delays are seconds of unscaled time: a time scale of 0 (the game's pause) does not hold them up.
// - An exception thrown by a callback is logged and ends that callback only.
// - Attach hooks the dispatcher into a world's frame. Detach it (or destroy it) before that world
//   goes, or Forget() it when the world is already gone.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class World;

class MainThreadDispatcher {
public:
    MainThreadDispatcher() = default;
    ~MainThreadDispatcher();
    MainThreadDispatcher(const MainThreadDispatcher&) = delete;
    MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

    // The process's dispatcher, the one every service stand-in posts to. It lives for the whole
    // process; posting to it from the main thread hooks it into the current world when needed.
    static MainThreadDispatcher& Main();

    // Runs `fn` at the next frame's Dispatch phase. Any thread.
    void Post(std::function<void()> fn);
    // Runs `fn` at the first Dispatch phase at least `seconds` of unscaled time after now. Any thread.
    void PostDelayed(double seconds, std::function<void()> fn);

    // Registers the Dispatch hook on `world` (once, however often it is called).
    void Attach(World& world);
    // Removes the hook from the attached world, if that world still exists.
    void Detach();
    // Drops the attachment without touching the world (it has been destroyed).
    void Forget();
    World* AttachedWorld() const { return world; }

    // What the Dispatch hook calls: runs every callback due by the current unscaled time.
    void RunDue();
    // Callbacks waiting, due or not. Any thread.
    size_t PendingCount() const;
    // Drops every waiting callback without running it.
    void Clear();

private:
    struct Entry {
        double due;
        uint64_t sequence;
        std::function<void()> fn;
    };
    static void Hook(void* self);
    void Enqueue(double delaySeconds, std::function<void()> fn);

    mutable std::mutex mutex;
    std::vector<Entry> pending; // guarded by mutex
    double now = 0;             // unscaled time of the last dispatch; guarded by mutex
    uint64_t nextSequence = 0;  // guarded by mutex
    std::vector<Entry> running; // main thread only
    World* world = nullptr;     // main thread only
    bool autoAttach = false;
    bool dispatching = false;
};

} // namespace engine
