#pragma once
// Internal to engine/physics: the shapes of colliders in world space and the exact queries on them
// (ray hits, closest points, segment contacts) that ray casts and the character controller build on.
// Game code uses Physics.h and the collider components instead.
#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace engine::geometry {

enum class ShapeKind { Box, Sphere, Capsule };

// One collider's shape in world space. Spheres and capsules are a core (a point, a segment) grown by
// `radius`; a box is oriented by `rotation` with `halfExtents` along its own axes.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;
    float radius = 0;
    Vector3 a, b; // capsule core, a == b for a capsule no taller than it is wide

    static Shape Box(Vector3 center, Quaternion rotation, Vector3 halfExtents);
    static Shape Sphere(Vector3 center, float radius);
    static Shape Capsule(Vector3 a, Vector3 b, float radius);
};

// First point where a ray enters the shape, within [0, maxDistance]. `direction` must be of unit
// length. A ray that starts strictly inside the shape reports nothing (it never enters it); a ray
// that only touches the surface (tangent, or running along a face) reports the touching point.
bool Raycast(const Shape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
             Vector3& normal);
// False only when the ray plainly passes clear of a ball around the shape within [0, maxDistance]
// (with room for every rounding), so that Raycast is asked only where it may find a hit. `direction`
// must be of unit length.
bool RayMayReach(const Shape& s, Vector3 origin, Vector3 direction, float maxDistance);
// The same question of the box `b` around a shape (a tighter answer than the ball for long or flat
// shapes): false only when the ray plainly misses the box within [0, maxDistance].
bool RayMayReach(const Bounds& b, Vector3 origin, Vector3 direction, float maxDistance);
bool RaySphere(Vector3 origin, Vector3 direction, Vector3 center, float radius, float maxDistance,
               float& distance, Vector3& normal);
bool RayBox(Vector3 origin, Vector3 direction, Vector3 center, Quaternion rotation, Vector3 halfExtents,
            float maxDistance, float& distance, Vector3& normal);
bool RayCapsule(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, float radius, float maxDistance,
                float& distance, Vector3& normal);

// Closest point of the shape to `p`; `p` itself when it lies inside.
Vector3 ClosestPoint(const Shape& s, Vector3 p);
bool Contains(const Shape& s, Vector3 p);
Bounds ShapeBounds(const Shape& s);

// Closest point to `p` on segment [a, b]; `t` receives its parameter in [0, 1].
Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b, float* t = nullptr);
// Closest pair of points between segments [p0, p1] and [q0, q1].
void ClosestPointsOnSegments(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1, Vector3& onP, Vector3& onQ);

// How a segment (the core of a moving capsule) meets a shape.
struct SegmentContact {
    Vector3 onSegment; // the segment point nearest the shape (deepest inside it when they cross)
    Vector3 normal;    // unit, from the shape towards the segment: the way out
    float distance;    // from the shape's surface to the segment; negative when it lies inside
    bool edge = false; // the nearest point of the shape is on a box edge or corner, not a face
};
// `fallback` is the way out when no direction can be measured (the segment runs through a sphere's
// centre or a capsule's core); it need not be normalized.
SegmentContact SegmentToShape(const Shape& s, Vector3 a, Vector3 b, Vector3 fallback);

} // namespace engine::geometry
