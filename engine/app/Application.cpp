/*
 * Keeps the run's state in gApp and two listener lists, and decides where the player's data lives.
 * A quit takes two steps: Quit raises a flag for the main loop, and NotifyQuit later tells the
 * world's components and then the listeners. A caught signal waits in gQuitSignal until
 * PollQuitSignals turns it into Quit outside the handler. The data folder is resolved on the first
 * ask and cached until SetDataDir or a reset clears it.
 */
#include "engine/app/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>
#include <vector>

#include "engine/app/MainLoop.h"
#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/World.h"
#include "engine/input/InputDriver.h"

namespace engine {

namespace {

struct AppState {
    bool mobile = false;
    bool web = MainLoop::InPage();
    std::filesystem::path dataDirOverride;
    std::filesystem::path dataDir; // resolved and created, empty until first asked
    bool quitRequested = false;
    bool quitting = false;
    bool paused = false;
};

AppState gApp;
// Apart from AppState: a listener list is not copied, only emptied.
ListenerList<void(bool)> gPauseListeners;
ListenerList<void()> gQuitListeners;
StaticReset gAppReset([] {
    gApp = AppState{};
    gPauseListeners.RemoveAllListeners();
    gQuitListeners.RemoveAllListeners();
});

// Set by the signal handler, read by the main loop: the only state a handler may touch.
volatile std::sig_atomic_t gQuitSignal = 0;
constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
// Slot i holds the action that QUIT_SIGNALS[i] had before CatchQuitSignals, so both loops must
// walk the two arrays in the same order.
struct sigaction gPreviousActions[sizeof QUIT_SIGNALS / sizeof QUIT_SIGNALS[0]];
bool gCatching = false;

extern "C" void OnQuitSignal(int signal) {
    gQuitSignal = signal;
}

// A variable set to an empty string counts as unset, so HOME="" falls through to the password
// database.
const char* NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::filesystem::path HomeDir() {
    if (const char* home = NonEmptyEnv("HOME")) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::filesystem::path DefaultDataDir() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "tollvane";
    std::filesystem::path home = HomeDir();
    if (!home.empty()) return home / ".local" / "share" / "tollvane";
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    std::filesystem::path fallback = (ec ? std::filesystem::path(".") : here) / "tollvane-data";
    Log::Warning("Application: no home folder is known; keeping data in '" + fallback.string() + "'");
    return fallback;
}

// Links are followed by the first test, so a link to a folder is accepted. The second test looks
// at the link itself, so a dangling link is reported as being in the way instead of being handed
// to create_directories. `error` is written only on failure.
bool EnsureDirectory(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    if (std::filesystem::exists(std::filesystem::symlink_status(dir, ec))) {
        error = "the data folder '" + dir.string() + "' exists but is not a folder";
        return false;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the data folder '" + dir.string() + "': " + ec.message();
        return false;
    }
    return true;
}

} // namespace

bool Application::IsMobilePlatform() {
    return gApp.mobile;
}
void Application::SetMobilePlatform(bool mobile) {
    gApp.mobile = mobile;
}
bool Application::IsWebPlatform() {
    return gApp.web;
}
void Application::SetWebPlatform(bool web) {
    gApp.web = web;
}

std::filesystem::path Application::PersistentDataPath() {
    if (!gApp.dataDir.empty()) return gApp.dataDir;
    std::filesystem::path dir = gApp.dataDirOverride.empty() ? DefaultDataDir() : gApp.dataDirOverride;
    std::string error;
    if (EnsureDirectory(dir, error))
        gApp.dataDir = dir; // a failure is retried (and logged) on the next ask
    else
        Log::Error("Application: " + error);
    return dir;
}

bool Application::EnsurePersistentDataPath(std::string& error) {
    if (!gApp.dataDir.empty()) return true;
    std::filesystem::path dir = gApp.dataDirOverride.empty() ? DefaultDataDir() : gApp.dataDirOverride;
    if (!EnsureDirectory(dir, error)) return false;
    gApp.dataDir = dir;
    return true;
}

// Dropping the cached folder first makes the next ask resolve and create the new one. A relative
// path is fixed against the working directory of this moment: "saves/../data" asked from /games
// becomes /games/data, and a later change of directory does not move it.
void Application::SetDataDir(const std::filesystem::path& dir) {
    gApp.dataDir.clear();
    if (dir.empty()) {
        gApp.dataDirOverride.clear();
        return;
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    gApp.dataDirOverride = (ec ? dir : absolute).lexically_normal();
}

std::string Application::Version() {
#ifdef TOLLVANE_VERSION
    return TOLLVANE_VERSION;
#else
    return "0";
#endif
}

void Application::Quit() {
    gApp.quitRequested = true;
}

void Application::CatchQuitSignals() {
    if (gCatching) return;
    // Cleared before the handlers go in; clearing it afterwards could lose a signal that arrived
    // in between.
    gQuitSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // One shot: the handler goes with the first signal, so a second one ends a game that hangs.
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < sizeof QUIT_SIGNALS / sizeof QUIT_SIGNALS[0]; ++i)
        sigaction(QUIT_SIGNALS[i], &action, &gPreviousActions[i]);
    gCatching = true;
}

// The flag is cleared after the old handlers are back, so this handler cannot set it again behind
// the reset. A signal caught but not yet polled is dropped.
void Application::ReleaseQuitSignals() {
    if (!gCatching) return;
    for (size_t i = 0; i < sizeof QUIT_SIGNALS / sizeof QUIT_SIGNALS[0]; ++i)
        sigaction(QUIT_SIGNALS[i], &gPreviousActions[i], nullptr);
    gCatching = false;
    gQuitSignal = 0;
}

void Application::PollQuitSignals() {
    // The value is copied once because the handler may change it at any moment; the test and the
    // logged name then speak of the same signal.
    const int signal = gQuitSignal;
    if (signal == 0) return;
    gQuitSignal = 0;
    if (gApp.quitRequested) return;
    const char* name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
    Log::Info(std::string("Application: ") + name + " received; quitting");
    Quit();
}
bool Application::IsQuitRequested() {
    return gApp.quitRequested;
}
bool Application::IsQuitting() {
    return gApp.quitting;
}
bool Application::IsPaused() {
    return gApp.paused;
}

void Application::NotifyPause(bool paused) {
    if (gApp.quitting || gApp.paused == paused) return;
    // Stored before anyone is told, so a listener that asks IsPaused sees the new state and a
    // nested call with the same value returns at once.
    gApp.paused = paused;
    if (paused) InputDriver::ReleaseAll();
    if (World* world = World::Current()) world->SendApplicationPause(paused);
    gPauseListeners.Invoke(paused);
}

void Application::NotifyQuit() {
    if (gApp.quitting) return;
    // Set before the notifications, so a component or listener that calls NotifyQuit again does
    // not start a second round. The request flag is raised too, for a backend that reports a quit
    // nobody asked for through Quit.
    gApp.quitting = true;
    gApp.quitRequested = true;
    if (World* world = World::Current()) world->SendApplicationQuit();
    gQuitListeners.Invoke();
}

Application::ListenerId Application::AddPauseListener(std::function<void(bool)> listener) {
    return gPauseListeners.AddListener(std::move(listener));
}

Application::ListenerId Application::AddQuitListener(std::function<void()> listener) {
    return gQuitListeners.AddListener(std::move(listener));
}

// An id does not say which list it came from, so both are asked; this relies on the two lists not
// handing out equal ids.
void Application::RemoveListener(ListenerId id) {
    gPauseListeners.RemoveListener(id);
    gQuitListeners.RemoveListener(id);
}

} // namespace engine
