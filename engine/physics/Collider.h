#pragma once
// Base of the collision shapes on game objects: what ray casts hit and what the character controller
// walks against. A collider takes part while it is enabled and its object is active in the hierarchy.
// Its shape is given in the object's local space and follows the transform, scale included.
#include "engine/core/GameObject.h"
#include "engine/math/Ray.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger marks a volume: ray casts see it only when asked to, and it never blocks a character.
    bool isTrigger = false;

    // The shape in world space, as the transform stands now. Kept once built, while the transform
    // has not moved and the collider's own fields are as they were.
    geometry::Shape WorldShape() const { return KeptShape(); }
    // The box around WorldShape, kept with it.
    Bounds WorldBounds() const;
    // WorldShape without the copy, valid until the collider or its transform next changes.
    const geometry::Shape& KeptShape() const;
    // WorldBounds of the shape KeptShape has just returned, without asking again whether it is current.
    const Bounds& BoundsOfKept() const;
    // The point of this collider nearest `p`; `p` itself when it lies inside.
    Vector3 ClosestPoint(Vector3 p) const;
    // Casts against this collider alone, whatever its layer, trigger flag or enabled state.
    // `ray.direction` need not be normalized; a zero direction hits nothing.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

protected:
    Collider() = default;
    virtual geometry::Shape BuildShape() const = 0;
    // The collider's own fields that BuildShape reads, as they stand.
    struct ShapeInputs {
        float values[8] = {};
    };
    virtual ShapeInputs Inputs() const = 0;
    // Registration with the world's physics scene; a subclass overriding these must call them.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsScene;
    World* registeredIn = nullptr;
    mutable geometry::Shape kept;
    mutable Bounds keptBounds;
    mutable ShapeInputs keptInputs;
    mutable unsigned long long keptMoves = 0;
    mutable bool haveKept = false;
    mutable bool haveKeptBounds = false;
};

} // namespace engine
