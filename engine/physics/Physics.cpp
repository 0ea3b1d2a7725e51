/*
 * Forwards the static queries to the scene of the current world, which is looked up afresh on each
 * call. The Raycast overloads that take a hit funnel into the first one, which finds the nearest
 * collider; those without a hit end in RaycastAny, which may stop at the first collider found.
 * With no scene to ask, a query reports a miss or an empty result. Gravity is one global value
 * shared by all worlds.
 */
#include "engine/physics/Physics.h"

#include "engine/core/StaticRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr Vector3 DEFAULT_GRAVITY{0, -9.81f, 0};
Vector3 gGravity = DEFAULT_GRAVITY;
StaticReset gReset([] { gGravity = DEFAULT_GRAVITY; });

// Null when there is no current world and also when that world has no collider taking part. Use
// the result within the call only, because a scene is destroyed when its last collider leaves.
const PhysicsScene* CurrentScene() {
    World* w = World::Current();
    return w ? PhysicsScene::Find(*w) : nullptr;
}
} // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                      RaycastHit& hit, QTI queryTriggers) {
    const PhysicsScene* s = CurrentScene();
    // `hit` is written only when this returns true; after a miss it still holds whatever the
    // caller had in it.
    return s && s->Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, queryTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QTI queryTriggers) {
    return Raycast(origin, direction, maxDistance, layerMask, hit, queryTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                      QTI queryTriggers) {
    const PhysicsScene* s = CurrentScene();
    return s && s->RaycastAny(Ray{origin, direction}, maxDistance, layerMask, queryTriggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                      QTI queryTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit, queryTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, RaycastHit& hit,
                      QTI queryTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit, queryTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, QTI queryTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, queryTriggers);
}

int Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance,
                        LayerMask layerMask, QTI queryTriggers) {
    const PhysicsScene* s = CurrentScene();
    if (!s) {
        // The scene clears the list itself, so without one it must be done here, or hits from an
        // earlier call would remain.
        results.clear();
        return 0;
    }
    return s->RaycastAll(ray, results, maxDistance, layerMask, queryTriggers);
}

int Physics::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results, LayerMask layerMask,
                           QTI queryTriggers) {
    const PhysicsScene* s = CurrentScene();
    if (!s) {
        results.clear();
        return 0;
    }
    return s->OverlapSphere(center, radius, results, layerMask, queryTriggers);
}

bool Physics::CheckSphere(Vector3 center, float radius, LayerMask layerMask, QTI queryTriggers) {
    const PhysicsScene* s = CurrentScene();
    return s && s->CheckSphere(center, radius, layerMask, queryTriggers);
}

Vector3 Physics::Gravity() {
    return gGravity;
}
void Physics::SetGravity(Vector3 g) {
    gGravity = g;
}

} // namespace engine
