/*
 * Plays a script of actions against a simulated clock in place of platform events. The scheduling
 * methods all go through At, which keeps pending entries ordered, and PumpEvents runs those that
 * are due. Open must come first for scripted screen changes to use its dpi.
 */
#include "engine/app/NullBackend.h"

#include <algorithm>

#include "engine/app/Application.h"

namespace engine {

bool NullBackend::Open(const BackendOptions& options, std::string& error) {
    if (options.width < 1 || options.height < 1 || !(options.dpi > 0)) {
        error = "the null backend needs a screen of at least 1x1 pixel and a positive dpi, got " +
                std::to_string(options.width) + "x" + std::to_string(options.height);
        return false;
    }
    if (options.orientation == ScreenOrientation::AutoRotation) {
        error = "the null backend needs a real orientation, not auto-rotation";
        return false;
    }
    dpi = options.dpi;
    Screen::SetMetrics(options.width, options.height, options.safeArea, options.orientation, options.dpi);
    open = true;
    return true;
}

void NullBackend::At(long long pump, std::function<void()> action) {
    // Searching from nextEntry keeps new entries out of the part already run. With 5, 5, 9
    // pending, another 5 lands just before the 9, so equal pumps run in the order added.
    auto at = std::upper_bound(script.begin() + static_cast<std::ptrdiff_t>(nextEntry), script.end(), pump,
                               [](long long p, const Entry& e) { return p < e.pump; });
    script.insert(at, Entry{pump, std::move(action)});
}

void NullBackend::PauseAt(long long pump, bool paused) {
    At(pump, [paused] { Application::NotifyPause(paused); });
}

void NullBackend::CloseWindowAt(long long pump) {
    At(pump, [] { Application::Quit(); });
}

void NullBackend::TerminateAt(long long pump) {
    At(pump, [] { Application::NotifyQuit(); });
}

void NullBackend::ScreenAt(long long pump, int width, int height, Rect safeArea,
                           ScreenOrientation orientation) {
    // dpi is read through this when the action runs, not when it is scripted.
    At(pump, [this, width, height, safeArea, orientation] {
        Screen::SetMetrics(width, height, safeArea, orientation, dpi);
    });
}

void NullBackend::PumpEvents() {
    clock += tick;
    // Index loop: an action may script further entries.
    while (nextEntry < script.size() && script[nextEntry].pump <= pumps) {
        // Moved out and stepped past before the call, because an action that calls At can shift or
        // reallocate the vector.
        std::function<void()> action = std::move(script[nextEntry].action);
        ++nextEntry;
        if (action) action();
    }
    // Counted after the actions, so an entry that one of them adds for the current pump still runs
    // in this call.
    ++pumps;
    appliedLock = Input::CursorLockState();
    appliedVisible = Input::CursorVisible();
}

} // namespace engine
