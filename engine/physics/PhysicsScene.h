#pragma once
// The colliders of one world and the queries over them. A collider joins its world's scene when it
// becomes enabled and active and leaves it when it is disabled, deactivated or destroyed; Physics
// runs its queries on the scene of the current world. Queries never allocate, except that the
// result lists of RaycastAll and OverlapSphere grow when they are too short.
#include <vector>

#include "engine/math/Ray.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class World;

// Whether a query sees trigger colliders: as Physics::QueriesHitTriggers() says, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class PhysicsScene {
public:
    // The scene of `world`, or nullptr while it has no collider taking part. Do not keep the pointer:
    // a scene goes away with its last collider.
    static PhysicsScene* Find(const World& world);

    World& GetWorld() const { return *world; }
    // Colliders taking part, in the order they joined.
    const std::vector<Collider*>& Colliders() const { return colliders; }

    // Nearest hit along the ray within maxDistance, on colliders whose layer is in `layerMask`.
    // The direction need not be normalized; a zero one hits nothing. A collider the ray starts inside
    // is not hit (the ray never enters it); touching a surface counts. Equal distances go to the
    // collider that joined first.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                 QueryTriggerInteraction queryTriggers) const;
    // Raycast's answer without the hit: true as soon as any collider is found in the way.
    bool RaycastAny(const Ray& ray, float maxDistance, LayerMask layerMask,
                    QueryTriggerInteraction queryTriggers) const;
    // Every collider the ray enters, nearest first; returns the count. `results` is cleared first.
    int RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance, LayerMask layerMask,
                   QueryTriggerInteraction queryTriggers) const;
    // Colliders that touch or overlap the sphere; returns the count. `results` is cleared first.
    int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results, LayerMask layerMask,
                      QueryTriggerInteraction queryTriggers) const;
    bool CheckSphere(Vector3 center, float radius, LayerMask layerMask,
                     QueryTriggerInteraction queryTriggers) const;

    // True when `c` takes part in queries filtered by `layerMask` and `queryTriggers`.
    static bool Accepts(const Collider& c, LayerMask layerMask, QueryTriggerInteraction queryTriggers);

    explicit PhysicsScene(World& w) : world(&w) {}

private:
    friend class Collider;
    static void Add(Collider* c);
    static void Remove(Collider* c);
    // The nearest hit into `hit`, or with no `hit` the first one found.
    bool Cast(const Ray& ray, RaycastHit* hit, float maxDistance, LayerMask layerMask,
              QueryTriggerInteraction queryTriggers) const;

    World* world;
    std::vector<Collider*> colliders;
};

} // namespace engine
