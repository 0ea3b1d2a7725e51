/*
 * Registers colliders with the physics scene while enabled and caches their world-space shape and
 * bounds. Queries go through KeptShape, which rebuilds when the transform's move count or the
 * collider's own fields differ from those stored at the last build; the bounds follow lazily.
 */
#include "engine/physics/Collider.h"

#include <cstring>

#include "engine/physics/PhysicsScene.h"

namespace engine {

Collider::~Collider() {
    // A collider destroyed with its world already leaves through OnDisable; this covers the rest.
    if (registeredIn) PhysicsScene::Remove(this);
}

void Collider::OnEnable() {
    PhysicsScene::Add(this);
}

void Collider::OnDisable() {
    PhysicsScene::Remove(this);
}

const geometry::Shape& Collider::KeptShape() const {
    const ShapeInputs now = Inputs();
    const unsigned long long moves = transform()->Moves();
    // Bit for bit: a field that turned from 0 to -0, or a NaN, builds the shape again.
    if (!haveKept || moves != keptMoves || std::memcmp(&now, &keptInputs, sizeof now) != 0) {
        kept = BuildShape();
        keptInputs = now;
        keptMoves = transform()->Moves();
        haveKept = true;
        // The old box belongs to the old shape; BoundsOfKept works out a new one when next asked.
        haveKeptBounds = false;
    }
    return kept;
}

Bounds Collider::WorldBounds() const {
    KeptShape();
    return BoundsOfKept();
}

const Bounds& Collider::BoundsOfKept() const {
    if (!haveKeptBounds) {
        keptBounds = geometry::ShapeBounds(kept);
        haveKeptBounds = true;
    }
    return keptBounds;
}

Vector3 Collider::ClosestPoint(Vector3 p) const {
    return geometry::ClosestPoint(WorldShape(), p);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 dir = ray.direction.Normalized();
    // The negated comparison also turns away a NaN distance. hit is written only after a
    // successful cast, so a miss leaves it as it was.
    if (dir.SqrMagnitude() == 0 || !(maxDistance >= 0)) return false;
    float t;
    Vector3 n;
    if (!geometry::Raycast(WorldShape(), ray.origin, dir, maxDistance, t, n)) return false;
    hit.point = ray.origin + dir * t;
    hit.normal = n;
    hit.distance = t;
    hit.collider = const_cast<Collider*>(this);
    hit.gameObject = gameObject();
    hit.transform = transform();
    return true;
}

} // namespace engine
