#pragma once
// An axis-aligned box in world space: what a collider covers, for quick rejection and for game code
// that needs a collider's size.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/Math.h"
#include "engine/math/Ray.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents; // half the size on each axis

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
    static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) {
        return Bounds((min + max) * 0.5f, max - min);
    }

    constexpr Vector3 Min() const { return center - extents; }
    constexpr Vector3 Max() const { return center + extents; }
    constexpr Vector3 Size() const { return extents * 2.0f; }

    // Boundaries count as inside.
    constexpr bool Contains(Vector3 p) const {
        Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr bool Intersects(const Bounds& o) const {
        Vector3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    void Encapsulate(Vector3 p) {
        Vector3 lo = Min(), hi = Max();
        *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                           {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.Min());
        Encapsulate(b.Max());
    }
    // Grows every side by `amount`.
    void Expand(float amount) { extents += Vector3(amount, amount, amount); }

    // Whether the ray meets the box at or after its origin (a ray starting inside does).
    bool IntersectRay(const Ray& ray) const {
        const Vector3 lo = Min(), hi = Max();
        const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
        const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
        float near = 0, far = 1e9f;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-8f) {
                if (o[i] < l[i] || o[i] > h[i]) return false;
                continue;
            }
            float t0 = (l[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far) return false;
        }
        return true;
    }
};

} // namespace engine
