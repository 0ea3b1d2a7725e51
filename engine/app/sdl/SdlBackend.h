#pragma once
// The SDL2 platform: "sdl" is a resizable window with an OpenGL ES 3.0 context (EGL through Mesa),
// vsync as the options ask, and the SDL sound device; "offscreen" renders the same way without a
// display, on SDL's offscreen video driver (Mesa's surfaceless EGL), with silent (null) sound.
//
// Opening leaves an OpenGL ES 3 context current (Graphics(); engine/render/Display makes the GL
// renderer for it) and, for "sdl", makes the SDL sound output the active audio output; closing puts
// the null one back.
//
// Platform events, as Backend.h asks: keys by their label (SdlKeyMap); the mouse in engine
// coordinates (bottom-left, y up), and also as finger 0 while the left button is down so that touch
// controls play with a mouse (real fingers get ids from 1); focus loss or minimising pauses the app
// (Application::NotifyPause(true)) and lifts held input, focus back and restored resumes it;
// F11 toggles full screen; closing the window is Application::Quit(). Present swaps buffers.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/Backend.h"
#include "engine/input/Input.h"

namespace engine {

// Registers "sdl" and "offscreen" with BackendRegistry (BackendRegistry does so on first use).
void RegisterSdlBackends();

enum class SdlMode { Window, Offscreen };

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(SdlMode mode);
    ~SdlBackend() override;

    const char* Name() const override { return mode == SdlMode::Window ? "sdl" : "offscreen"; }
    // Fails with a message naming what is missing: no display, no GLES 3 context, no usable GL.
    bool Open(const BackendOptions& options, std::string& error) override;
    void Close() override;
    void PumpEvents() override;
    void Present() override;
    double Now() const override;
    bool HasWindow() const override { return mode == SdlMode::Window; }
    GraphicsApi Graphics() const override { return context ? GraphicsApi::OpenGLES3 : GraphicsApi::None; }

    bool IsOpen() const { return window != nullptr; }
    bool IsFullscreen() const { return fullscreen; }
    void SetFullscreen(bool on);
    // In a browser: the page was hidden (another tab, a locked phone) or shown again. Pauses or
    // resumes like going to the background, and flushes the data folder to the site's storage.
    void SetPageHidden(bool hidden);

private:
    void ReportScreen();
    void ApplyCursor();
    void ApplyOrientation();
    void UpdatePause();
    // Mouse motion comes as movement (the cursor is locked and the platform has granted it).
    bool MouseIsRelative();
    int FingerId(int64_t sdlFinger, bool create);
    void ReleaseFinger(int64_t sdlFinger);
    Vector2 ToEngine(int windowX, int windowY) const;
    void HandleEvent(const void* event);

    SdlMode mode;
    void* window = nullptr;  // SDL_Window*
    void* context = nullptr; // SDL_GLContext
    const void* audio = nullptr; // the audio output made at Open

    BackendOptions options;
    bool fullscreen = false;
    bool focused = true;
    bool minimized = false;
    bool background = false;
    bool paused = false;     // what was last reported to Application
    Vector2 mouse;           // engine coordinates of the pointer as last seen
    bool mouseTouch = false; // finger 0 is down, following the left button
    // Where finger 0 is: the pointer, or while the pointer is locked, where its movements have
    // taken the finger from the middle of the screen since the button went down (kept on the screen).
    Vector2 mouseTouchAt;
    CursorLockMode appliedLock = CursorLockMode::None;
    bool pointerLockHeld = false; // in a browser: the page has had the lock since it was asked for
    bool appliedVisible = true;
    ScreenOrientation appliedOrientation = ScreenOrientation::AutoRotation;
    std::vector<std::pair<int64_t, int>> fingers; // SDL finger id → engine id
    uint64_t counterStart = 0;
    double counterFrequency = 1;
};

} // namespace engine
