#include "engine/physics/Geometry.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine::geometry {

namespace {
constexpr float INF = std::numeric_limits<float>::infinity();

// Slack for touching contacts: a ray that misses a surface by less than this share of the shape's
// size still counts as tangent, so exact grazes survive float rounding.
constexpr float GRAZE = 1e-5f;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxComponent(Vector3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}

Vector3 ClampToBox(Vector3 p, Vector3 h) {
    return {Mathf::Clamp(p.x, -h.x, h.x), Mathf::Clamp(p.y, -h.y, h.y), Mathf::Clamp(p.z, -h.z, h.z)};
}

Vector3 UnitOr(Vector3 v, Vector3 fallback) {
    float m = v.Magnitude();
    if (m > 1e-7f) return v / m;
    Vector3 f = fallback.Normalized();
    return f.SqrMagnitude() > 0 ? f : Vector3::Up();
}

// Golden-section search for the minimum of a unimodal function on [0, 1].
template <class F> float MinimizeOnUnit(F&& f) {
    constexpr float INV_PHI = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - INV_PHI * (hi - lo), x2 = lo + INV_PHI * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - INV_PHI * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + INV_PHI * (hi - lo);
            f2 = f(x2);
        }
    }
    float best = 0.5f * (lo + hi);
    float fb = f(best);
    // The ends are where most contacts are found (a capsule's feet on a floor): check them exactly.
    if (float f0 = f(0.0f); f0 <= fb) {
        best = 0;
        fb = f0;
    }
    if (f(1.0f) < fb) best = 1;
    return best;
}

SegmentContact SegmentToBox(const Shape& s, Vector3 a, Vector3 b, Vector3 fallback) {
    Quaternion inv = s.rotation.Inverse();
    Vector3 h = s.halfExtents;
    Vector3 la = inv * (a - s.center), lb = inv * (b - s.center);
    Vector3 ld = lb - la;
    auto at = [&](float t) { return la + ld * t; };
    auto outside2 = [&](float t) {
        Vector3 p = at(t);
        return (p - ClampToBox(p, h)).SqrMagnitude();
    };
    float t = MinimizeOnUnit(outside2);
    Vector3 p = at(t);
    Vector3 q = ClampToBox(p, h);
    float d2 = (p - q).SqrMagnitude();
    SegmentContact c;
    if (d2 > 1e-14f) {
        float d = std::sqrt(d2);
        c.onSegment = s.center + s.rotation * p;
        c.normal = s.rotation * ((p - q) / d);
        c.distance = d;
        Vector3 out = Abs(p) - h;
        c.edge = (out.x > 0) + (out.y > 0) + (out.z > 0) >= 2;
        return c;
    }
    // The segment reaches into the box: take its deepest point and the face nearest to that point.
    auto depth = [&](Vector3 v) {
        Vector3 r = h - Abs(v);
        return std::min(r.x, std::min(r.y, r.z));
    };
    t = MinimizeOnUnit([&](float u) { return -depth(at(u)); });
    p = at(t);
    Vector3 room = h - Abs(p);
    int axis = 0;
    if (room.y < room[axis]) axis = 1;
    if (room.z < room[axis]) axis = 2;
    Vector3 n;
    n[axis] = p[axis] > 0 ? 1.0f : (p[axis] < 0 ? -1.0f : 0.0f);
    if (n[axis] == 0) {
        // Dead centre on that axis: leave the way the fallback points, if it says anything here.
        Vector3 lf = inv * fallback;
        n[axis] = lf[axis] < 0 ? -1.0f : 1.0f;
    }
    c.onSegment = s.center + s.rotation * p;
    c.normal = s.rotation * n;
    c.distance = -room[axis];
    return c;
}
} // namespace

Shape Shape::Box(Vector3 center, Quaternion rotation, Vector3 halfExtents) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.rotation = rotation;
    s.halfExtents = Abs(halfExtents);
    s.a = s.b = center;
    return s;
}

Shape Shape::Sphere(Vector3 center, float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    s.a = s.b = center;
    return s;
}

Shape Shape::Capsule(Vector3 a, Vector3 b, float radius) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::fabs(radius);
    return s;
}

// ---- rays -----------------------------------------------------------------------------------

bool RaySphere(Vector3 origin, Vector3 direction, Vector3 center, float radius, float maxDistance,
               float& distance, Vector3& normal) {
    Vector3 m = origin - center;
    float r2 = radius * radius;
    float c = m.SqrMagnitude() - r2;
    if (c < 0) return false; // starts inside
    float b = Vector3::Dot(m, direction);
    if (b > 0) return false; // outside and heading away
    // Measure the miss distance at the closest approach rather than through b*b - c, which loses
    // everything to cancellation when the ray starts far away.
    Vector3 closest = m - direction * b;
    float h2 = r2 - closest.SqrMagnitude();
    if (h2 < -GRAZE * r2) return false;
    float t = -b - std::sqrt(std::max(h2, 0.0f));
    if (t < 0) t = 0;
    if (t > maxDistance) return false;
    distance = t;
    normal = UnitOr(origin + direction * t - center, -direction);
    return true;
}

bool RayBox(Vector3 origin, Vector3 direction, Vector3 center, Quaternion rotation, Vector3 halfExtents,
            float maxDistance, float& distance, Vector3& normal) {
    Quaternion inv = rotation.Inverse();
    Vector3 o = inv * (origin - center);
    Vector3 d = inv * direction;
    Vector3 h = Abs(halfExtents);
    float slack = GRAZE * std::max(1.0f, MaxComponent(h));
    float tEnter = -INF, tExit = INF;
    int axis = -1;
    float faceSign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            // Parallel to this pair of faces: inside the slab or never in it. On a face counts as in.
            if (std::fabs(o[i]) > h[i] + slack) return false;
            continue;
        }
        float inv_d = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv_d;
        float t2 = (h[i] - o[i]) * inv_d;
        float sign = d[i] > 0 ? -1.0f : 1.0f; // the face the ray comes in through
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            faceSign = sign;
        }
        tExit = std::min(tExit, t2);
    }
    if (axis < 0) return false; // a unit direction is never parallel to all three axes
    if (tEnter > tExit + slack) return false;
    if (tEnter < 0) return false; // starts inside (or the box is behind)
    if (tEnter > maxDistance) return false;
    Vector3 n;
    n[axis] = faceSign;
    distance = tEnter;
    normal = rotation * n;
    return true;
}

bool RayCapsule(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, float radius, float maxDistance,
                float& distance, Vector3& normal) {
    Vector3 axis = b - a;
    float length = axis.Magnitude();
    if (length < 1e-7f) return RaySphere(origin, direction, a, radius, maxDistance, distance, normal);
    float r2 = radius * radius;
    if ((origin - ClosestPointOnSegment(origin, a, b)).SqrMagnitude() < r2) return false; // starts inside

    // Outside the capsule, the first entry is the earliest entry into one of its pieces: the side
    // wall between the two end spheres, or either sphere.
    float best = INF;
    Vector3 bestNormal;
    Vector3 u = axis / length;
    Vector3 w = origin - a;
    Vector3 dPerp = direction - u * Vector3::Dot(direction, u);
    Vector3 wPerp = w - u * Vector3::Dot(w, u);
    float A = dPerp.SqrMagnitude();
    if (A > 1e-12f) {
        float tc = -Vector3::Dot(wPerp, dPerp) / A;
        Vector3 closest = wPerp + dPerp * tc;
        float h2 = r2 - closest.SqrMagnitude();
        if (h2 >= -GRAZE * r2) {
            float t = tc - std::sqrt(std::max(h2, 0.0f) / A);
            float along = Vector3::Dot(w + direction * t, u);
            if (t >= -1e-6f && along >= 0 && along <= length) {
                best = std::max(t, 0.0f);
                Vector3 p = origin + direction * t;
                bestNormal = UnitOr(p - (a + u * along), -direction);
            }
        }
    }
    float t;
    Vector3 n;
    if (RaySphere(origin, direction, a, radius, std::min(best, maxDistance), t, n) && t < best) {
        best = t;
        bestNormal = n;
    }
    if (RaySphere(origin, direction, b, radius, std::min(best, maxDistance), t, n) && t < best) {
        best = t;
        bestNormal = n;
    }
    if (best == INF || best > maxDistance) return false; // maxDistance itself may be infinite
    distance = best;
    normal = bestNormal;
    return true;
}

bool RayMayReach(const Shape& s, Vector3 origin, Vector3 direction, float maxDistance) {
    float ball = 0; // a ball about s.center that holds the whole shape
    switch (s.kind) {
    case ShapeKind::Box: ball = s.halfExtents.Magnitude(); break;
    case ShapeKind::Sphere: ball = s.radius; break;
    case ShapeKind::Capsule: ball = (s.b - s.a).Magnitude() * 0.5f + s.radius; break;
    }
    const Vector3 toCenter = s.center - origin;
    const float along = Vector3::Dot(toCenter, direction);
    // A thousandth of the sizes involved more than covers the rounding of the exact tests.
    const float reach = ball + 1e-3f * (ball + std::fabs(along) + toCenter.Magnitude()) + 1e-3f;
    // Every comparison with a NaN fails, so a shape or ray that is not finite goes to the exact test.
    if (along < -reach) return false;
    if (along > maxDistance + reach) return false;
    if ((toCenter - direction * along).SqrMagnitude() > reach * reach) return false;
    return true;
}

bool RayMayReach(const Bounds& b, Vector3 origin, Vector3 direction, float maxDistance) {
    const Vector3 toCenter = b.center - origin;
    // The same room as the ball's: a thousandth of the sizes involved.
    const float pad = 1e-3f * (b.extents.Magnitude() + toCenter.Magnitude()) + 1e-3f;
    float tNear = -pad, tFar = maxDistance + pad;
    // The slab of one axis, measured from the origin.
    auto slab = [&](float offset, float extent, float d) {
        const float lo = offset - extent - pad, hi = offset + extent + pad;
        if (d == 0) return !(lo > 0 || hi < 0); // running beside the slab, or in it
        float t1 = lo / d, t2 = hi / d;
        if (t1 > t2) std::swap(t1, t2);
        // Every comparison with a NaN fails: what is not finite goes on to the exact test.
        if (t1 > tNear) tNear = t1;
        if (t2 < tFar) tFar = t2;
        return !(tNear > tFar);
    };
    return slab(toCenter.x, b.extents.x, direction.x) && slab(toCenter.y, b.extents.y, direction.y) &&
           slab(toCenter.z, b.extents.z, direction.z);
}

bool Raycast(const Shape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
             Vector3& normal) {
    switch (s.kind) {
    case ShapeKind::Box:
        return RayBox(origin, direction, s.center, s.rotation, s.halfExtents, maxDistance, distance, normal);
    case ShapeKind::Sphere:
        return RaySphere(origin, direction, s.center, s.radius, maxDistance, distance, normal);
    case ShapeKind::Capsule:
        return RayCapsule(origin, direction, s.a, s.b, s.radius, maxDistance, distance, normal);
    }
    return false;
}

// ---- points and segments --------------------------------------------------------------------

Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b, float* t) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    float u = len2 > 1e-14f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
    if (t) *t = u;
    return a + ab * u;
}

void ClosestPointsOnSegments(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1, Vector3& onP, Vector3& onQ) {
    Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vector3::Dot(d2, r);
    constexpr float EPS = 1e-14f;
    float s = 0, t = 0;
    if (a <= EPS && e <= EPS) {
        s = t = 0;
    } else if (a <= EPS) {
        t = Mathf::Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= EPS) {
            s = Mathf::Clamp01(-c / a);
        } else {
            float bb = Vector3::Dot(d1, d2);
            float denom = a * e - bb * bb;
            // Parallel segments: any point of the overlap is as close as another; start from p0.
            s = denom > 1e-7f * a * e ? Mathf::Clamp01((bb * f - c * e) / denom) : 0.0f;
            t = (bb * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Mathf::Clamp01((bb - c) / a);
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
}

Vector3 ClosestPoint(const Shape& s, Vector3 p) {
    switch (s.kind) {
    case ShapeKind::Box: {
        Vector3 local = s.rotation.Inverse() * (p - s.center);
        return s.center + s.rotation * ClampToBox(local, s.halfExtents);
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        Vector3 core = ClosestPointOnSegment(p, s.a, s.b);
        Vector3 off = p - core;
        float d2 = off.SqrMagnitude();
        if (d2 <= s.radius * s.radius) return p;
        return core + off * (s.radius / std::sqrt(d2));
    }
    }
    return p;
}

bool Contains(const Shape& s, Vector3 p) {
    switch (s.kind) {
    case ShapeKind::Box: {
        Vector3 local = Abs(s.rotation.Inverse() * (p - s.center));
        Vector3 h = s.halfExtents;
        return local.x <= h.x && local.y <= h.y && local.z <= h.z;
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
        return (p - ClosestPointOnSegment(p, s.a, s.b)).SqrMagnitude() <= s.radius * s.radius;
    }
    return false;
}

Bounds ShapeBounds(const Shape& s) {
    switch (s.kind) {
    case ShapeKind::Box: {
        Vector3 ax = Abs(s.rotation * Vector3::Right()), ay = Abs(s.rotation * Vector3::Up()),
                az = Abs(s.rotation * Vector3::Forward());
        Vector3 e = ax * s.halfExtents.x + ay * s.halfExtents.y + az * s.halfExtents.z;
        return Bounds(s.center, e * 2.0f);
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        Vector3 r(s.radius, s.radius, s.radius);
        Vector3 lo{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::min(s.a.z, s.b.z)};
        Vector3 hi{std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y), std::max(s.a.z, s.b.z)};
        return Bounds::FromMinMax(lo - r, hi + r);
    }
    }
    return {};
}

SegmentContact SegmentToShape(const Shape& s, Vector3 a, Vector3 b, Vector3 fallback) {
    if (s.kind == ShapeKind::Box) return SegmentToBox(s, a, b, fallback);
    Vector3 onSegment, onCore;
    ClosestPointsOnSegments(a, b, s.a, s.b, onSegment, onCore);
    Vector3 off = onSegment - onCore;
    SegmentContact c;
    c.onSegment = onSegment;
    c.normal = UnitOr(off, fallback);
    c.distance = off.Magnitude() - s.radius;
    return c;
}

} // namespace engine::geometry
