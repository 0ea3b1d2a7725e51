/*
 * Builds the world-space capsule as a core segment between the two cap centres plus a radius,
 * using absolute scales.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

geometry::Shape CapsuleCollider::BuildShape() const {
    const Transform* t = transform();
    Vector3 s = t->LossyScale();
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    int axis = direction >= 0 && direction <= 2 ? direction : 1;
    float along = s[axis];
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::fabs(radius) * across;
    // Never less than r, so the core cannot turn inside out: radius 0.5 and height 2 at scale 1
    // put its ends 0.5 from the centre.
    float half = std::max(std::fabs(height) * along * 0.5f, r);
    Vector3 localAxis;
    localAxis[axis] = 1;
    Vector3 worldAxis = t->Rotation() * localAxis;
    Vector3 c = t->TransformPoint(center);
    return geometry::Shape::Capsule(c - worldAxis * (half - r), c + worldAxis * (half - r), r);
}

} // namespace engine
