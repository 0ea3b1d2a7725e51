/*
 * Builds the world-space sphere from the transform; a scale of (1, -3, 2) triples the radius,
 * since signs are dropped.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

geometry::Shape SphereCollider::BuildShape() const {
    const Transform* t = transform();
    Vector3 s = t->LossyScale();
    float scale = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    return geometry::Shape::Sphere(t->TransformPoint(center), std::fabs(radius) * scale);
}

} // namespace engine
