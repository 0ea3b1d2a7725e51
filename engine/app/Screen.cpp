/*
 * Holds the process-wide screen state behind the static Screen accessors and converts orientations
 * to and from their names. SetMetrics is the backend's way in: it validates, fits the safe area to
 * the screen, then stores everything together. The orientation the game requests is kept apart
 * from the reported one, so setting it changes nothing that Orientation returns.
 */
#include "engine/app/Screen.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"

namespace engine {

namespace {

struct ScreenState {
    int width = Screen::DEFAULT_WIDTH;
    int height = Screen::DEFAULT_HEIGHT;
    Rect safeArea{0, 0, static_cast<float>(Screen::DEFAULT_WIDTH),
                  static_cast<float>(Screen::DEFAULT_HEIGHT)};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    float dpi = Screen::DEFAULT_DPI;
};

ScreenState gScreen;
StaticReset gScreenReset([] { gScreen = ScreenState{}; });

// Indexed by the enum's value in both directions, so the order must match ScreenOrientation.
constexpr std::string_view ORIENTATION_NAMES[] = {"portrait", "portrait-upside-down", "landscape-left",
                                                  "landscape-right", "auto-rotation"};

} // namespace

std::string_view ScreenOrientationName(ScreenOrientation orientation) {
    // A negative value wraps to a huge size_t, so the single bound check below covers both ends.
    auto i = static_cast<size_t>(orientation);
    return i < std::size(ORIENTATION_NAMES) ? ORIENTATION_NAMES[i] : std::string_view("unknown");
}

// Needs an exact, case-sensitive match; on failure the output is left untouched.
bool ParseScreenOrientation(std::string_view name, ScreenOrientation& orientation) {
    for (size_t i = 0; i < std::size(ORIENTATION_NAMES); ++i)
        if (ORIENTATION_NAMES[i] == name) {
            orientation = static_cast<ScreenOrientation>(i);
            return true;
        }
    return false;
}

int Screen::Width() {
    return gScreen.width;
}
int Screen::Height() {
    return gScreen.height;
}
Rect Screen::SafeArea() {
    return gScreen.safeArea;
}
ScreenOrientation Screen::Orientation() {
    return gScreen.orientation;
}
float Screen::Dpi() {
    return gScreen.dpi;
}
ScreenOrientation Screen::RequestedOrientation() {
    return gScreen.requested;
}
void Screen::SetRequestedOrientation(ScreenOrientation orientation) {
    gScreen.requested = orientation;
}

void Screen::SetMetrics(int width, int height, Rect safeArea, ScreenOrientation orientation, float dpi) {
    if (width < 1 || height < 1 || !(dpi > 0)) {
        Log::Error("Screen: refused a screen of " + std::to_string(width) + "x" + std::to_string(height) +
                   " at " + std::to_string(dpi) + " dpi");
        return;
    }
    auto w = static_cast<float>(width);
    auto h = static_cast<float>(height);
    Rect safe{0, 0, w, h};
    if (safeArea.width > 0 && safeArea.height > 0) {
        // Clamping edges rather than sizes trims only the overhang: on a 1280-wide screen, x -50
        // with width 1000 becomes 0 to 950.
        float x0 = std::clamp(safeArea.x, 0.0f, w);
        float y0 = std::clamp(safeArea.y, 0.0f, h);
        float x1 = std::clamp(safeArea.XMax(), 0.0f, w);
        float y1 = std::clamp(safeArea.YMax(), 0.0f, h);
        // An area wholly off the screen collapses to zero size here, and the full screen set above
        // stands.
        if (x1 > x0 && y1 > y0) safe = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    gScreen.width = width;
    gScreen.height = height;
    gScreen.safeArea = safe;
    if (orientation != ScreenOrientation::AutoRotation) gScreen.orientation = orientation;
    gScreen.dpi = dpi;
}

} // namespace engine
