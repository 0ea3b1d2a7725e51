#pragma once
// The main loop: runs a World on a Backend until something stops it. Each iteration pumps the
// backend's events, steps the world once, presents. It stops when the application is asked to quit
// (before stepping, if the request came with the events; a signal caught by
// Application::CatchQuitSignals counts as one), after a number of frames, or when a
// predicate says so; on stopping it sends the quit notification (once per run of the program).
//   NullBackend backend;  GameLoop loop(world, backend, {.maxFrames = 600});  loop.Run();
#include <functional>

#include "engine/app/Backend.h"

namespace engine {

class World;

enum class LoopClock {
    Auto,     // Measured with a window, Fixed without
    Fixed,    // every frame takes fixedDelta: as fast as it can, the same each run
    Measured, // every frame takes the backend clock's time since the previous one
};

enum class LoopStop { Running, Quit, FrameLimit, Predicate };

struct GameLoopOptions {
    float fixedDelta = 1.0f / 60.0f;
    LoopClock clock = LoopClock::Auto;
    long long maxFrames = 0; // 0: no limit
    // Asked after every frame; true stops the loop.
    std::function<bool()> stopWhen;
    // Told after every frame how long the world's step took, in seconds (benchmarks watch a run
    // with it). When unset the loop reads no clock for it.
    std::function<void(const World& world, double stepSeconds)> afterFrame;
};

class GameLoop {
public:
    // Attaches input to `world`. The backend must be open. Pause and quit notifications go to
    // World::Current(), so `world` should be the current one (the last created).
    GameLoop(World& world, Backend& backend, GameLoopOptions options = {});
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Iterates until a stop; returns why.
    LoopStop Run();
    // One iteration; false once the loop has stopped (then it does nothing more).
    bool Tick();

    long long Frames() const { return frames; }
    LoopStop Stopped() const { return stopped; }
    bool Measured() const { return measured; }

private:
    void Finish(LoopStop why);

    World& world;
    Backend& backend;
    GameLoopOptions options;
    bool measured;
    long long frames = 0;
    double lastTime = 0;
    LoopStop stopped = LoopStop::Running;
};

} // namespace engine
