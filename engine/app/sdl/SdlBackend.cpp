#include "engine/app/sdl/SdlBackend.h"

#if defined(TOLLVANE_HAVE_SDL2)
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/Application.h"
#include "engine/app/BackendRegistry.h"
#include "engine/app/MainLoop.h"
#include "engine/app/sdl/SdlAudioOutput.h"
#include "engine/app/sdl/SdlKeyMap.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/input/InputDriver.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine {

void RegisterSdlBackends() {
    BackendRegistry::Register("sdl", "a window with OpenGL ES 3 and sound (needs a display)",
                              [] { return std::make_unique<SdlBackend>(SdlMode::Window); });
    BackendRegistry::Register("offscreen",
                              "OpenGL ES 3 without a display (SDL's offscreen driver on Mesa); silent",
                              [] { return std::make_unique<SdlBackend>(SdlMode::Offscreen); });
}

namespace {
SDL_Window* Win(void* w) {
    return static_cast<SDL_Window*>(w);
}

int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// In the sanitizer build the GL driver stays loaded once it has been: unloading it at Close would
// leave what Mesa keeps in its own globals unreachable, and the leak checker would report that as
// the program's leaks at exit. Release builds load and unload it with the backend.
void KeepDriverLoadedUnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool kept = [] {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        return SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)kept;
#endif
}

bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

#ifndef __EMSCRIPTEN__
const char* NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The video drivers with a display to show a window on, in SDL's own order. Asking only these keeps
// SDL from probing the others (each complains on stderr when it finds nothing) and from settling on
// a driver that shows nothing.
std::string WindowDrivers() {
    std::string drivers;
    if (NonEmptyEnv("DISPLAY")) drivers = "x11";
    const char* runtime = NonEmptyEnv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (NonEmptyEnv("WAYLAND_DISPLAY") ||
        (runtime && std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", ec)))
        drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}
#endif

// SDL's drivers that open a "window" nobody can see.
bool ShowsNothing(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
                      SDL_strcasecmp(driver, "evdev") == 0);
}

const char* const NO_DISPLAY_HELP =
    "; run it under xvfb-run for a virtual screen, or use --offscreen (renders without a window) or "
    "--headless (no rendering)";

#ifdef __EMSCRIPTEN__
// The page around the canvas: the safe area the browser leaves clear of notches and rounded corners
// (CSS env(safe-area-inset-*), in CSS pixels: left, right, top, bottom) and the pixel ratio.
// clang-format off
EM_JS(void, tollvane_safe_insets, (float* out), {
    var probe = document.getElementById("tollvane-safe-area");
    var s = probe ? getComputedStyle(probe) : null;
    var px = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
    HEAPF32[(out >> 2) + 0] = s ? px(s.paddingLeft) : 0;
    HEAPF32[(out >> 2) + 1] = s ? px(s.paddingRight) : 0;
    HEAPF32[(out >> 2) + 2] = s ? px(s.paddingTop) : 0;
    HEAPF32[(out >> 2) + 3] = s ? px(s.paddingBottom) : 0;
});
// clang-format on

// A hidden tab or a locked phone stops the page's frames at once, so the pause (and its save) is
// delivered from the browser's event, not from the next frame's events.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<SdlBackend*>(user)->SetPageHidden(e->hidden != 0);
    return EM_FALSE;
}
#endif
} // namespace

SdlBackend::SdlBackend(SdlMode m) : mode(m) {}

SdlBackend::~SdlBackend() {
    Close();
}

bool SdlBackend::Open(const BackendOptions& o, std::string& error) {
    Close();
    if (o.width < 1 || o.height < 1 || !(o.dpi > 0)) {
        error =
            std::string("the ") + Name() + " backend needs a screen of at least 1x1 pixel and a positive dpi";
        return false;
    }
    options = o;
    // Quit signals are the application's (Application::CatchQuitSignals), in every backend alike.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (mode == SdlMode::Offscreen) {
        // Chosen before the video subsystem starts; it overrides $SDL_VIDEODRIVER for this run.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER); // back to $SDL_VIDEODRIVER, the player's own choice
#ifndef __EMSCRIPTEN__ // a page always has its canvas
        if (!NonEmptyEnv("SDL_VIDEODRIVER")) {
            const std::string drivers = WindowDrivers();
            if (drivers.empty()) {
                error = std::string("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)") +
                        NO_DISPLAY_HELP;
                return false;
            }
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        }
#endif
        // GLES through EGL, as on the phones, also on X11 desktops.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = mode == SdlMode::Window
                    ? std::string("no display to open a window on (SDL: ") + SDL_GetError() + ")" + NO_DISPLAY_HELP
                    : std::string("SDL's offscreen video driver did not start (SDL: ") + SDL_GetError() + ")";
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return false;
    }
    if (mode == SdlMode::Window && ShowsNothing(SDL_GetCurrentVideoDriver())) {
        error = std::string("no display to open a window on (SDL's '") + SDL_GetCurrentVideoDriver() +
                "' video driver shows nothing)" + NO_DISPLAY_HELP;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (mode == SdlMode::Window) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!w) {
        error = std::string("no window (SDL: ") + SDL_GetError() + ")";
        Close();
        return false;
    }
    window = w;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        error = std::string("no OpenGL ES 3.0 context (SDL: ") + SDL_GetError() +
                "); Mesa's EGL and GLES drivers are needed (libegl-mesa0, libgl1-mesa-dri)";
        Close();
        return false;
    }
    context = ctx;
    KeepDriverLoadedUnderSanitizer();
    SDL_GL_MakeCurrent(w, ctx);
#ifndef __EMSCRIPTEN__
    // In a page the browser's animation frames pace the loop (and there is no main loop to time yet).
    SDL_GL_SetSwapInterval(mode == SdlMode::Window && options.vsync ? 1 : 0);
#endif

    if (mode == SdlMode::Window) {
        std::unique_ptr<AudioOutput> out = SdlAudioOutput::Create();
        audio = out.get();
        AudioOutput::SetActive(std::move(out));
    }
    counterStart = SDL_GetPerformanceCounter();
    counterFrequency = static_cast<double>(SDL_GetPerformanceFrequency());
    focused = true;
    minimized = background = paused = mouseTouch = false;
    fingers.clear();
    appliedLock = CursorLockMode::None;
    appliedVisible = true;
    appliedOrientation = ScreenOrientation::AutoRotation;
    ReportScreen();
    mouse = {static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f};
    ApplyCursor();
    ApplyOrientation();
#ifdef __EMSCRIPTEN__
    pointerLockHeld = false;
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibilityChange);
#endif
    return true;
}

void SdlBackend::SetPageHidden(bool hidden) {
    if (background == hidden) return;
    background = hidden;
    UpdatePause();
    // The pause saved the store; the page may not come back, so the data folder goes out now.
    if (hidden) PersistentStorage::Flush();
}

void SdlBackend::Close() {
#ifdef __EMSCRIPTEN__
    if (window) emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
#endif
    // The renderer and the sound go first, while the context and the device are still there.
    onClosing.Invoke();
    if (audio && &AudioOutput::Active() == audio) AudioOutput::SetActive(nullptr);
    audio = nullptr;
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    context = nullptr;
    if (window) {
        SDL_DestroyWindow(Win(window));
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
}

double SdlBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - counterStart) / counterFrequency;
}

void SdlBackend::Present() {
    if (window) SDL_GL_SwapWindow(Win(window));
}

void SdlBackend::SetFullscreen(bool on) {
    if (!window || mode != SdlMode::Window) return;
    if (SDL_SetWindowFullscreen(Win(window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Display: full screen refused (SDL: ") + SDL_GetError() + ")");
        return;
    }
    fullscreen = on;
    ReportScreen();
}

void SdlBackend::ReportScreen() {
    if (!window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(Win(window), &w, &h);
    if (w < 1 || h < 1) return; // minimised: keep the last size
    ScreenOrientation wanted = Screen::RequestedOrientation();
    if (wanted == ScreenOrientation::AutoRotation) wanted = options.orientation;
    ScreenOrientation o;
    if (h > w)
        o = wanted == ScreenOrientation::PortraitUpsideDown ? wanted : ScreenOrientation::Portrait;
    else
        o = wanted == ScreenOrientation::LandscapeRight ? wanted : ScreenOrientation::LandscapeLeft;
    float dpi = options.dpi;
    Rect safe = options.safeArea;
#ifdef __EMSCRIPTEN__
    // A CSS pixel is 1/96 inch; the drawable has devicePixelRatio pixels to it.
    int cssW = 1, cssH = 1;
    SDL_GetWindowSize(Win(window), &cssW, &cssH);
    const float ratio = static_cast<float>(w) / static_cast<float>(std::max(cssW, 1));
    dpi = 96.0f * ratio;
    float inset[4] = {0, 0, 0, 0}; // left, right, top, bottom
    tollvane_safe_insets(inset);
    if (inset[0] + inset[1] + inset[2] + inset[3] > 0)
        safe = Rect{inset[0] * ratio, inset[3] * ratio, static_cast<float>(w) - (inset[0] + inset[1]) * ratio,
                    static_cast<float>(h) - (inset[2] + inset[3]) * ratio};
#else
    if (mode == SdlMode::Window) {
        float ddpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(Win(window)), &ddpi, nullptr, nullptr) == 0 &&
            ddpi > 0)
            dpi = ddpi;
    }
#endif
    Screen::SetMetrics(w, h, safe, o, dpi);
}

void SdlBackend::ApplyCursor() {
    const CursorLockMode want = Input::CursorLockState();
    const bool visible = Input::CursorVisible();
    if (want != appliedLock) {
        if (mode == SdlMode::Window) {
            SDL_SetWindowGrab(Win(window), want != CursorLockMode::None ? SDL_TRUE : SDL_FALSE);
            if (SDL_SetRelativeMouseMode(want == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE) != 0 &&
                want == CursorLockMode::Locked) {
                Log::Warning(std::string("Input: the cursor cannot be locked (SDL: ") + SDL_GetError() + ")");
                InputDriver::CursorLockLost();
            }
        }
        appliedLock = want;
    }
    if (visible != appliedVisible) {
#ifndef __EMSCRIPTEN__
        // A page's pointer lock hides the pointer itself; until the browser grants it (on a click)
        // the player has to see what the click will hit.
        if (mode == SdlMode::Window) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
#endif
        appliedVisible = visible;
    }
}

void SdlBackend::ApplyOrientation() {
    const ScreenOrientation want = Screen::RequestedOrientation();
    if (want == appliedOrientation) return;
    appliedOrientation = want;
    // A desktop window cannot turn; it takes the asked-for shape instead. The offscreen surface
    // keeps the size it was made with.
    if (want != ScreenOrientation::AutoRotation && mode == SdlMode::Window && !fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(Win(window), &w, &h);
        if (IsPortrait(want) != (h > w) && w != h) SDL_SetWindowSize(Win(window), h, w);
    }
    ReportScreen();
}

void SdlBackend::UpdatePause() {
    const bool now = !focused || minimized || background;
    if (now == paused) return;
    paused = now;
    if (now) {
        // The releases of whatever is held now would never arrive.
        InputDriver::ReleaseAll();
        mouseTouch = false;
        fingers.clear();
    }
    Application::NotifyPause(now);
}

int SdlBackend::FingerId(int64_t sdlFinger, bool create) {
    for (const auto& [f, id] : fingers)
        if (f == sdlFinger) return id;
    if (!create) return -1;
    int id = 1; // 0 is the mouse's
    while (std::any_of(fingers.begin(), fingers.end(), [id](const auto& p) { return p.second == id; }))
        ++id;
    fingers.emplace_back(sdlFinger, id);
    return id;
}

void SdlBackend::ReleaseFinger(int64_t sdlFinger) {
    fingers.erase(
        std::remove_if(fingers.begin(), fingers.end(), [&](const auto& p) { return p.first == sdlFinger; }),
        fingers.end());
}

Vector2 SdlBackend::ToEngine(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(Win(window), &ww, &wh);
    const float sx = static_cast<float>(Screen::Width()) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(Screen::Height()) / static_cast<float>(std::max(wh, 1));
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::Height()) - static_cast<float>(y) * sy};
}

bool SdlBackend::MouseIsRelative() {
    if (appliedLock != CursorLockMode::Locked) return false;
#ifdef __EMSCRIPTEN__
    // Asked for is not granted: the page moves the pointer freely until the browser locks it.
    EmscriptenPointerlockChangeEvent lock;
    if (emscripten_get_pointerlock_status(&lock) != EMSCRIPTEN_RESULT_SUCCESS || !lock.isActive) return false;
    pointerLockHeld = true;
#endif
    return true;
}

void SdlBackend::PumpEvents() {
    if (!window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(&e);
#ifdef __EMSCRIPTEN__
    // The browser grants a pointer lock on a later click and takes it away on Escape without an
    // SDL event: a lock held once and gone now was released from outside.
    EmscriptenPointerlockChangeEvent lock;
    if (appliedLock == CursorLockMode::Locked && emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS) {
        if (lock.isActive) {
            pointerLockHeld = true;
        } else if (pointerLockHeld) {
            pointerLockHeld = false;
            SDL_SetRelativeMouseMode(SDL_FALSE);
            InputDriver::CursorLockLost();
            appliedLock = CursorLockMode::None;
        }
    }
#endif
    ApplyCursor();
    ApplyOrientation();
}

void SdlBackend::HandleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
    case SDL_QUIT:
        Application::Quit();
        break;
    case SDL_APP_TERMINATING:
        Application::NotifyQuit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        background = true;
        UpdatePause();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        background = false;
        UpdatePause();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ReportScreen();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            if (appliedLock == CursorLockMode::Locked) {
                // The platform takes the lock away with the focus; the game locks again when it wants.
                SDL_SetRelativeMouseMode(SDL_FALSE);
                SDL_SetWindowGrab(Win(window), SDL_FALSE);
                InputDriver::CursorLockLost();
                appliedLock = CursorLockMode::None;
            }
            InputDriver::ReleaseAll();
            mouseTouch = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized = false;
            ReportScreen();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Application::Quit();
            break;
        default:
            break;
        }
        UpdatePause();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen);
        KeyCode k = SdlKeyMap::FromSdl(e.key.keysym.sym);
        if (k == KeyCode::None) break;
        if (down)
            InputDriver::KeyDown(k);
        else
            InputDriver::KeyUp(k);
        break;
    }
    case SDL_TEXTINPUT:
        InputDriver::Text(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // a finger, reported as such below
        if (MouseIsRelative()) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(Win(window), &ww, &wh);
            const float sx = static_cast<float>(Screen::Width()) / static_cast<float>(std::max(ww, 1));
            const float sy = static_cast<float>(Screen::Height()) / static_cast<float>(std::max(wh, 1));
            const Vector2 by{static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy};
            InputDriver::MouseMoveBy(by);
            // A locked pointer stays put, but a drag with the button held still moves the finger.
            const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
            mouseTouchAt = {std::clamp(mouseTouchAt.x + by.x, 0.0f, w - 1), std::clamp(mouseTouchAt.y + by.y, 0.0f, h - 1)};
        } else {
            mouse = ToEngine(e.motion.x, e.motion.y);
            InputDriver::MouseMoveTo(mouse);
            mouseTouchAt = mouse;
        }
        if (mouseTouch) InputDriver::TouchMove(0, mouseTouchAt);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (!MouseIsRelative()) {
            mouse = ToEngine(e.button.x, e.button.y);
            InputDriver::MouseMoveTo(mouse);
        }
        const int button = MouseButtonIndex(e.button.button);
        if (button < 0) break;
        InputDriver::MouseButton(button, down);
        if (button == 0 && down && !mouseTouch) {
            // To the player a locked pointer is at the aim mark in the middle of the screen; where it
            // was when it was locked is out of sight (and may be on the joystick's corner).
            mouseTouchAt = MouseIsRelative() ? Vector2{static_cast<float>(Screen::Width()) / 2,
                                                       static_cast<float>(Screen::Height()) / 2}
                                             : mouse;
            InputDriver::TouchBegin(0, mouseTouchAt);
            mouseTouch = true;
        } else if (button == 0 && !down && mouseTouch) {
            InputDriver::TouchEnd(0);
            mouseTouch = false;
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float y = e.wheel.preciseY, x = e.wheel.preciseX;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            y = -y;
            x = -x;
        }
        InputDriver::Scroll(y, x);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vector2 p{e.tfinger.x * static_cast<float>(Screen::Width()),
                        (1.0f - e.tfinger.y) * static_cast<float>(Screen::Height())};
        const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) {
            InputDriver::TouchBegin(id, p);
        } else if (e.type == SDL_FINGERMOTION) {
            InputDriver::TouchMove(id, p);
        } else {
            InputDriver::TouchMove(id, p);
            InputDriver::TouchEnd(id);
            ReleaseFinger(e.tfinger.fingerId);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace engine

#else

namespace engine {
void RegisterSdlBackends() {}
SdlBackend::SdlBackend(SdlMode m) : mode(m) {}
SdlBackend::~SdlBackend() = default;
bool SdlBackend::Open(const BackendOptions&, std::string& error) {
    error = "this build has no SDL2";
    return false;
}
void SdlBackend::Close() {}
bool SdlBackend::MouseIsRelative() {
    return false;
}
void SdlBackend::PumpEvents() {}
void SdlBackend::Present() {}
double SdlBackend::Now() const {
    return 0;
}
void SdlBackend::SetFullscreen(bool) {}
void SdlBackend::SetPageHidden(bool) {}
} // namespace engine

#endif
