/*
 * Builds the world-space box from the transform and the local fields, halving the absolute scaled
 * size into half extents.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

geometry::Shape BoxCollider::BuildShape() const {
    const Transform* t = transform();
    Vector3 s = t->LossyScale();
    Vector3 half{std::fabs(size.x * s.x), std::fabs(size.y * s.y), std::fabs(size.z * s.z)};
    return geometry::Shape::Box(t->TransformPoint(center), t->Rotation(), half * 0.5f);
}

} // namespace engine
