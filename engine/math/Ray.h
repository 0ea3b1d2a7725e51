#pragma once
// A half-line from `origin` along `direction`, as ray casts and cameras hand it around.
#include "engine/math/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;
    // The point `t` units of `direction` along the ray (world units when `direction` is normalized).
    constexpr Vector3 GetPoint(float t) const { return origin + direction * t; }
};

} // namespace engine
