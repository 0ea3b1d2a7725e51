/*
 * Declares the engine's command-line options and turns a parsed command line into an AppOptions.
 * Declare registers each option with its default and, for sizes and rectangles, a check built on
 * the same parsers that Read uses later. Read must follow a successful parse, and Apply then
 * passes on the mobile flag and data folder, while the backend settings and frame count stay in
 * the struct for the caller.
 */
#include "engine/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "engine/app/Application.h"

namespace engine {

namespace {

// The whole text must be the number: "12px" stops early and fails, though `out` may already hold
// 12, so callers parse into locals.
bool ParseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool ParseFloat(std::string_view text, float& out) {
    std::istringstream in{std::string(text)};
    // The classic locale keeps the decimal point a dot whatever the program's global locale is.
    in.imbue(std::locale::classic());
    in >> std::noskipws >> out;
    // Peeking for the end refuses trailing characters, as in "1.5x"; leading blanks fail because
    // skipping them is turned off.
    return !text.empty() && in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

std::string SizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

} // namespace

bool ParseScreenSize(std::string_view text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    // Splitting at the first x makes "1280x720x2" fail, as "720x2" is not an integer. The outputs
    // are written only once both sides pass.
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
    if (w < MIN_SCREEN_SIDE || h < MIN_SCREEN_SIDE || w > MAX_SCREEN_SIDE || h > MAX_SCREEN_SIDE) return false;
    width = w;
    height = h;
    return true;
}

bool ParseRect(std::string_view text, Rect& rect) {
    float v[4];
    for (int i = 0; i < 4; ++i) {
        // The fourth number takes all the text that is left, so in "0,0,10,10,5" it is "10,5" and
        // fails.
        size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !ParseFloat(text.substr(0, comma), v[i])) return false;
        text.remove_prefix(i < 3 ? comma + 1 : comma);
    }
    // Only the size must be above zero; x and y may be negative.
    if (!(v[2] > 0 && v[3] > 0)) return false;
    rect = Rect{v[0], v[1], v[2], v[3]};
    return true;
}

void AppOptions::Declare(CommandLine& cl) {
    const BackendOptions defaults;
    cl.AddFlag("--mobile", "behave as the phone build");
    cl.AddText("--data-dir", "DIR", "folder for saved data",
               "$XDG_DATA_HOME/tollvane or ~/.local/share/tollvane");
    cl.AddCustom("--screen", "WxH", "screen size in pixels", SizeText(defaults.width, defaults.height),
                 "a size like 1280x720, each side from " + std::to_string(MIN_SCREEN_SIDE) + " to " +
                     std::to_string(MAX_SCREEN_SIDE),
                 [](std::string_view v) {
                     // The parsed values are thrown away here; only the verdict counts, and Read
                     // parses the text again.
                     int w, h;
                     return ParseScreenSize(v, w, h);
                 });
    cl.AddChoice("--orientation", "NAME",
                 {"portrait", "portrait-upside-down", "landscape-left", "landscape-right"},
                 "screen orientation", std::string(ScreenOrientationName(defaults.orientation)));
    cl.AddCustom("--safe-area", "X,Y,W,H", "safe area in pixels, origin bottom-left", "the whole screen",
                 "a rectangle like 0,0,1280,680", [](std::string_view v) {
                     Rect r;
                     return ParseRect(v, r);
                 });
    cl.AddNumber("--dpi", "N", "pixel density", defaults.dpi, 1, 10000);
    cl.AddInteger("--frames", "N", "stop after N frames (0: run until quit)", 0, 0,
                  std::numeric_limits<long long>::max());
}

AppOptions AppOptions::Read(const CommandLine& cl) {
    AppOptions o;
    o.mobile = cl.GetFlag("--mobile");
    // The default declared for this option is a description, not a folder, so it is read only when
    // given. The safe area is guarded for the same reason: "the whole screen" is no rectangle.
    if (cl.Given("--data-dir")) o.dataDir = cl.GetText("--data-dir");
    if (cl.Given("--screen")) ParseScreenSize(cl.GetText("--screen"), o.backend.width, o.backend.height);
    ParseScreenOrientation(cl.GetText("--orientation"), o.backend.orientation);
    if (cl.Given("--safe-area")) ParseRect(cl.GetText("--safe-area"), o.backend.safeArea);
    o.backend.dpi = static_cast<float>(cl.GetNumber("--dpi"));
    o.frames = cl.GetInteger("--frames");
    return o;
}

void AppOptions::Apply() const {
    Application::SetMobilePlatform(mobile);
    Application::SetDataDir(dataDir);
}

} // namespace engine
