#pragma once
// The screen the game draws on: size, the safe area clear of notches and system bars, orientation and
// pixel density. The backend reports them (SetMetrics); game code reads them. Until a backend does,
// the screen is 1280x720, landscape, all of it safe, 96 dpi.
#include <string_view>

#include "engine/math/Math.h"

namespace engine {

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    // A setting (let the device turn), never the orientation a screen reports.
    AutoRotation,
};

// "portrait", "portrait-upside-down", "landscape-left", "landscape-right", "auto-rotation".
std::string_view ScreenOrientationName(ScreenOrientation orientation);
bool ParseScreenOrientation(std::string_view name, ScreenOrientation& orientation);

class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;
    static constexpr float DEFAULT_DPI = 96;

    static int Width();
    static int Height();
    // Pixels, origin bottom-left like input positions.
    static Rect SafeArea();
    static ScreenOrientation Orientation();
    static float Dpi();

    // The orientation the game asks for (default AutoRotation); a backend applies it when it can.
    static ScreenOrientation RequestedOrientation();
    static void SetRequestedOrientation(ScreenOrientation orientation);

    // Backend side. A size below 1 pixel or a non-positive dpi is refused (logged, nothing changes);
    // AutoRotation keeps the previous orientation; an empty safe area means the whole screen and any
    // other is clipped to the screen.
    static void SetMetrics(int width, int height, Rect safeArea, ScreenOrientation orientation, float dpi);
};

} // namespace engine
