#pragma once
// A sphere collider in local space. The object's scale grows the radius by its largest axis, so the
// shape stays a sphere under uneven scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius_, Vector3 center_ = {}) : center(center_), radius(radius_) {}

    Vector3 center;
    float radius = 0.5f;

protected:
    geometry::Shape BuildShape() const override;
    ShapeInputs Inputs() const override { return {{center.x, center.y, center.z, radius}}; }
};

} // namespace engine
