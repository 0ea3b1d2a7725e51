#pragma once
// The backend with no window and no GPU, for tests, simulation and the headless build. Deterministic:
// its clock advances by a fixed tick per pump, and whatever a real platform would report (input, a
// pause and resume, a turn of the device, the window closing) is scripted by pump number.
//   NullBackend backend;
//   backend.At(30, [] { InputDriver::KeyDown(KeyCode::F); });
//   backend.PauseAt(60, true);
#include <functional>
#include <vector>

#include "engine/app/Backend.h"
#include "engine/input/Input.h"

namespace engine {

class NullBackend final : public Backend {
public:
    static constexpr double DEFAULT_TICK = 1.0 / 60.0;

    NullBackend() { script.reserve(64); }

    const char* Name() const override { return "null"; }
    // Reports the screen from the options; never fails unless they are not a screen.
    bool Open(const BackendOptions& options, std::string& error) override;
    void Close() override {
        onClosing.Invoke();
        open = false;
    }
    // Advances the clock by one tick, runs the script entries due at this pump (the first pump is
    // number 0), then takes in the cursor state the game asked for.
    void PumpEvents() override;
    void Present() override { ++presents; }
    double Now() const override { return clock; }

    // Runs `action` during pump number `pump`, after earlier entries for the same pump.
    void At(long long pump, std::function<void()> action);
    void PauseAt(long long pump, bool paused);
    // The player closes the window (Application::Quit).
    void CloseWindowAt(long long pump);
    // The platform is killing the app (Application::NotifyQuit at once).
    void TerminateAt(long long pump);
    void ScreenAt(long long pump, int width, int height, Rect safeArea, ScreenOrientation orientation);

    void SetTick(double seconds) { tick = seconds; }
    bool IsOpen() const { return open; }
    long long Pumps() const { return pumps; }
    long long Presents() const { return presents; }
    // The cursor as last applied to the (imaginary) platform.
    CursorLockMode AppliedCursorLock() const { return appliedLock; }
    bool AppliedCursorVisible() const { return appliedVisible; }

private:
    struct Entry {
        long long pump;
        std::function<void()> action;
    };
    std::vector<Entry> script; // sorted by pump, stable
    size_t nextEntry = 0;
    long long pumps = 0;
    long long presents = 0;
    double clock = 0;
    double tick = DEFAULT_TICK;
    float dpi = Screen::DEFAULT_DPI;
    bool open = false;
    CursorLockMode appliedLock = CursorLockMode::None;
    bool appliedVisible = true;
};

} // namespace engine
