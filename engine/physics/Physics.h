#pragma once
// Ray casts and overlap tests on the colliders of the current world, and the physics settings.
// Every query takes a layer mask (default: every layer) and whether triggers count; see PhysicsScene
// for the rules they share (a ray starting inside a collider does not hit it; touching counts).
#include <limits>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

class Physics {
public:
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();
    using QTI = QueryTriggerInteraction;

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                        RaycastHit& hit, QTI queryTriggers = QTI::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, LayerMask layerMask = LayerMask::EVERYTHING,
                        QTI queryTriggers = QTI::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
                        LayerMask layerMask = LayerMask::EVERYTHING, QTI queryTriggers = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                        LayerMask layerMask = LayerMask::EVERYTHING, QTI queryTriggers = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, RaycastHit& hit,
                        QTI queryTriggers = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                        LayerMask layerMask = LayerMask::EVERYTHING, QTI queryTriggers = QTI::UseGlobal);

    // Every hit along the ray, nearest first; `results` is cleared first. Returns the count.
    static int RaycastAll(const Ray& ray, std::vector<RaycastHit>& results,
                          float maxDistance = INFINITE_DISTANCE, LayerMask layerMask = LayerMask::EVERYTHING,
                          QTI queryTriggers = QTI::UseGlobal);
    // Colliders touching or overlapping the sphere; `results` is cleared first. Returns the count.
    static int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results,
                             LayerMask layerMask = LayerMask::EVERYTHING, QTI queryTriggers = QTI::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, LayerMask layerMask = LayerMask::EVERYTHING,
                            QTI queryTriggers = QTI::UseGlobal);

    // Acceleration applied by CharacterController::SimpleMove. Default (0, -9.81, 0).
    static Vector3 Gravity();
    static void SetGravity(Vector3 g);
    // What QueryTriggerInteraction::UseGlobal means. Default true.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
};

} // namespace engine
