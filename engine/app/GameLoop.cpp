/*
 * Each Tick checks for a quit twice, after pumping events and after presenting. Both paths end in
 * Finish, whose recorded reason makes later Ticks return at once and is what Run hands back. Input
 * stays attached to the world from construction until Finish or destruction.
 */
#include "engine/app/GameLoop.h"

#include <chrono>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

GameLoop::GameLoop(World& w, Backend& b, GameLoopOptions o)
    : world(w), backend(b), options(std::move(o)),
      measured(options.clock == LoopClock::Measured || (options.clock == LoopClock::Auto && b.HasWindow())) {
    // The negated test also catches NaN, which a plain <= 0 would let through.
    if (!(options.fixedDelta > 0)) options.fixedDelta = 1.0f / 60.0f;
    Input::Attach(world);
}

GameLoop::~GameLoop() {
    if (Input::AttachedWorld() == &world) Input::Detach();
}

LoopStop GameLoop::Run() {
    while (Tick()) {
    }
    return stopped;
}

bool GameLoop::Tick() {
    if (stopped != LoopStop::Running) return false;
    backend.PumpEvents();
    Application::PollQuitSignals();
    if (Application::IsQuitRequested()) {
        Finish(LoopStop::Quit);
        return false;
    }
    float delta = options.fixedDelta;
    if (measured) {
        double now = backend.Now();
        // The first frame has nothing to measure against.
        if (frames > 0) delta = static_cast<float>(now - lastTime);
        // Stored every measured frame: readings of 2.000 and 2.020 give the second frame a delta
        // of about 0.020.
        lastTime = now;
    }
    if (options.afterFrame) {
        auto start = std::chrono::steady_clock::now();
        world.Step(delta);
        options.afterFrame(world, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } else {
        world.Step(delta);
    }
    backend.Present();
    ++frames;
    // Order is priority: a quit outranks the frame limit, and stopWhen is not called once either
    // holds.
    if (Application::IsQuitRequested())
        Finish(LoopStop::Quit);
    else if (options.maxFrames > 0 && frames >= options.maxFrames)
        Finish(LoopStop::FrameLimit);
    else if (options.stopWhen && options.stopWhen())
        Finish(LoopStop::Predicate);
    return stopped == LoopStop::Running;
}

void GameLoop::Finish(LoopStop why) {
    stopped = why;
    Application::NotifyQuit();
    // Another world may have attached since, and its input must stay.
    if (Input::AttachedWorld() == &world) Input::Detach();
}

} // namespace engine
