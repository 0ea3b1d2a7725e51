#pragma once
// A capsule collider in local space: a cylinder capped by two half-spheres, `height` long end to end
// along local axis `direction` (0 = x, 1 = y, 2 = z). The scale along that axis stretches the height,
// the larger of the other two the radius; a height below twice the radius makes a sphere.
#include <bit>

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius_, float height_, int direction_ = 1, Vector3 center_ = {})
        : center(center_), radius(radius_), height(height_), direction(direction_) {}

    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1; // out of 0..2 reads as 1 (y)

protected:
    geometry::Shape BuildShape() const override;
    ShapeInputs Inputs() const override { return {{center.x, center.y, center.z, radius, height, std::bit_cast<float>(direction)}}; }
};

} // namespace engine
