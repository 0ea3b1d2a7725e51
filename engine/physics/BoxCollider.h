#pragma once
// A box collider: `size` along the object's own axes around `center`, both in local space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size_, Vector3 center_ = {}) : center(center_), size(size_) {}

    Vector3 center;
    Vector3 size = Vector3::One();

protected:
    geometry::Shape BuildShape() const override;
    ShapeInputs Inputs() const override { return {{center.x, center.y, center.z, size.x, size.y, size.z}}; }
};

} // namespace engine
