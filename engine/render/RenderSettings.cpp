/*
 * Keeps the process-wide light settings, which a static reset returns to defaults, and computes
 * the tone curve and colour conversions on the CPU.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/core/StaticRegistry.h"

namespace engine {

namespace {
RenderSettings& Settings() {
    static auto* s = new RenderSettings; // outlives the sky material's textures at exit
    return *s;
}
StaticReset gReset([] { Settings() = RenderSettings{}; });
} // namespace

RenderSettings& RenderSettings::Current() {
    return Settings();
}

float RenderSettings::ToneMap(float x) {
    if (x <= TONE_KNEE) return x;
    const float room = 1 - TONE_KNEE;
    // For x = 1, t is 1 and the result 0.7 + 0.3 × 1/2 = 0.85.
    const float t = (x - TONE_KNEE) / (room * TONE_SHOULDER);
    return TONE_KNEE + room * t / (1 + t);
}

float RenderSettings::ToLinear(float srgb) {
    // A negative base would make pow return NaN.
    return std::pow(std::fmax(srgb, 0.0f), 2.2f);
}

float RenderSettings::ToSrgb(float linear) {
    return std::pow(std::fmax(linear, 0.0f), 1 / 2.2f);
}

} // namespace engine
