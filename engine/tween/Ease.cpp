/*
 * Turns a tween's elapsed fraction into its eased fraction with one formula per curve, where the
 * Out halves are written in u = 1 - t.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Math.h"

namespace engine {

float EaseValue(Ease ease, float t) {
    // The negated test also catches NaN, which compares false.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The usual overshoot of the back curves (about 10 %).
    constexpr float BACK = 1.70158f;
    const float u = 1.0f - t;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - u * u;
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - u * u * u;
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::OutSine:
        return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InBack:
        // Negative for small t: at 0.5 it is 0.25 * (1.35079 - 1.70158), about -0.088.
        return t * t * ((BACK + 1.0f) * t - BACK);
    case Ease::OutBack:
        return 1.0f - u * u * ((BACK + 1.0f) * u - BACK);
    }
    return t;
}

} // namespace engine
