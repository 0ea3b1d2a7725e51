#pragma once
// The contract with one platform: window (or none), events, presenting frames, the clock. One
// implementation per folder (engine/app/sdl for SDL2: a window, or its offscreen driver), plus the
// NullBackend here, all chosen by name at start-up through BackendRegistry. A backend only offers a
// graphics context (Graphics()); engine/render/Display opens it and makes the renderer for it.
//
// What every backend does:
// - Open reports the screen through Screen::SetMetrics (and again whenever it changes).
// - PumpEvents turns the platform's events into InputDriver calls (engine coordinates: bottom-left
//   origin, y up), Screen changes and Application::NotifyPause/NotifyQuit; a window closed by the
//   player is Application::Quit(). It applies Input::CursorLockState/CursorVisible and
//   Screen::RequestedOrientation to the platform when they changed, and reports a lock the platform
//   took away through InputDriver::CursorLockLost. A platform that suspends a backgrounded app
//   blocks in PumpEvents until it comes back.
// - Everything runs on the main thread.
#include <string>

#include "engine/app/Screen.h"
#include "engine/core/ListenerList.h"
#include "engine/math/Math.h"

namespace engine {

// What an open backend's frames can be drawn with.
enum class GraphicsApi {
    None,      // nothing is drawn
    OpenGLES3, // an OpenGL ES 3.0 context, current on the main thread
};

struct BackendOptions {
    int width = Screen::DEFAULT_WIDTH;
    int height = Screen::DEFAULT_HEIGHT;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    Rect safeArea; // empty: the whole screen
    float dpi = Screen::DEFAULT_DPI;
    std::string title = "Tollvane";
    bool vsync = true;
    // Folder of the renderer's shader sources; empty: the renderer's own default.
    std::string shaderFolder;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The name it is registered under ("null", "sdl", "offscreen").
    virtual const char* Name() const = 0;
    // False, with `error` saying what failed, when the platform cannot give what was asked.
    virtual bool Open(const BackendOptions& options, std::string& error) = 0;
    virtual void Close() {}
    virtual void PumpEvents() = 0;
    // Shows the frame just rendered; nothing to do without a window.
    virtual void Present() {}
    // Seconds on a clock that never goes back; the loop measures frame times with it.
    virtual double Now() const = 0;
    // A real window shown to a player: the loop then runs on measured time.
    virtual bool HasWindow() const { return false; }
    // While open.
    virtual GraphicsApi Graphics() const { return GraphicsApi::None; }

    // Called first thing by Close, while the graphics context still exists: what was made for it
    // (the renderer) lets go of it here.
    ListenerList<void()> onClosing;
};

} // namespace engine
