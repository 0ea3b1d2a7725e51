/*
 * Answers ray and sphere queries by walking a world's colliders in joining order. Accepts filters
 * out those that don't take part; rays then pass a cheap ball test and a box test before the exact
 * geometry test. Scenes live in one global list: Add creates one for a world's first collider and
 * Remove destroys it with the last. Both keep the collider's `registeredIn` in step with its
 * membership.
 */
#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/StaticRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
// Held by pointer so that a scene keeps its address when the vector grows or another scene is
// erased.
std::vector<std::unique_ptr<PhysicsScene>>& Scenes() {
    static std::vector<std::unique_ptr<PhysicsScene>> scenes;
    return scenes;
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Normalized direction, or false for a ray that can hit nothing.
bool PrepareRay(const Ray& ray, float maxDistance, Vector3& dir) {
    // Written as a negated comparison so that NaN is refused along with negative distances.
    // Infinity passes and means an unlimited ray.
    if (!(maxDistance >= 0) || !Finite(ray.origin)) return false;
    dir = ray.direction.Normalized();
    // Refuses a zero direction whether normalizing it gives zeros or NaNs.
    return Finite(dir) && dir.SqrMagnitude() > 0;
}

// After the ball, the box around a collider whose ball can be much larger than it: a box's, or a
// capsule's (the kept box is worked out once while the collider stands still).
bool MayReachBox(const Collider& c, const geometry::Shape& shape, Vector3 origin, Vector3 dir,
                 float maxDistance) {
    // A sphere skips the box test because the ball test already fits its shape.
    return shape.kind == geometry::ShapeKind::Sphere ||
           geometry::RayMayReach(c.BoundsOfKept(), origin, dir, maxDistance);
}

void FillHit(RaycastHit& hit, Collider* c, const Ray& ray, Vector3 dir, float t, Vector3 n) {
    // `t` is measured along the unit `dir`, not `ray.direction`: with direction (0, 0, 2) and t =
    // 5 the point lies 5 units away, not 10.
    hit.point = ray.origin + dir * t;
    hit.normal = n;
    hit.distance = t;
    hit.collider = c;
    hit.gameObject = c->gameObject();
    hit.transform = c->transform();
}
} // namespace

namespace {
bool gQueriesHitTriggers = true;

// Worlds normally clear their scenes by disabling every collider as they go; a reset only drops
// what is left empty, so a world that outlives a test keeps working.
StaticReset gReset([] {
    auto& scenes = Scenes();
    scenes.erase(
        std::remove_if(scenes.begin(), scenes.end(), [](const auto& s) { return s->Colliders().empty(); }),
        scenes.end());
    gQueriesHitTriggers = true;
});
} // namespace

bool Physics::QueriesHitTriggers() {
    return gQueriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    gQueriesHitTriggers = value;
}

PhysicsScene* PhysicsScene::Find(const World& w) {
    for (const auto& s : Scenes())
        if (s->world == &w) return s.get();
    return nullptr;
}

void PhysicsScene::Add(Collider* c) {
    // A second Add must do nothing, since a collider listed twice would be reported twice by
    // RaycastAll and OverlapSphere.
    if (c->registeredIn) return;
    World& w = c->world();
    PhysicsScene* scene = Find(w);
    if (!scene) {
        Scenes().push_back(std::make_unique<PhysicsScene>(w));
        scene = Scenes().back().get();
    }
    scene->colliders.push_back(c);
    // Remove finds the scene by this stored world, not by asking the collider for its world again.
    c->registeredIn = &w;
}

void PhysicsScene::Remove(Collider* c) {
    if (!c->registeredIn) return;
    auto& scenes = Scenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
        PhysicsScene& s = *scenes[i];
        if (s.world != c->registeredIn) continue;
        // std::remove keeps the remaining colliders in joining order, which decides between hits
        // at equal distances.
        s.colliders.erase(std::remove(s.colliders.begin(), s.colliders.end(), c), s.colliders.end());
        // This destroys the scene `s` refers to and shifts the later entries, so the loop must end
        // right after it.
        if (s.colliders.empty()) scenes.erase(scenes.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    c->registeredIn = nullptr;
}

bool PhysicsScene::Accepts(const Collider& c, LayerMask layerMask, QueryTriggerInteraction queryTriggers) {
    if (!c.IsActiveAndEnabled()) return false;
    // The layer is read at query time, so moving an object to another layer takes effect at the
    // next query without joining again.
    if (!layerMask.Contains(c.gameObject()->layer)) return false;
    if (c.isTrigger) {
        if (queryTriggers == QueryTriggerInteraction::Ignore) return false;
        if (queryTriggers == QueryTriggerInteraction::UseGlobal && !gQueriesHitTriggers) return false;
    }
    return true;
}

bool PhysicsScene::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                           QueryTriggerInteraction queryTriggers) const {
    return Cast(ray, &hit, maxDistance, layerMask, queryTriggers);
}

bool PhysicsScene::RaycastAny(const Ray& ray, float maxDistance, LayerMask layerMask,
                              QueryTriggerInteraction queryTriggers) const {
    return Cast(ray, nullptr, maxDistance, layerMask, queryTriggers);
}

bool PhysicsScene::Cast(const Ray& ray, RaycastHit* hit, float maxDistance, LayerMask layerMask,
                        QueryTriggerInteraction queryTriggers) const {
    Vector3 dir;
    if (!PrepareRay(ray, maxDistance, dir)) return false;
    Collider* best = nullptr;
    // Shrinks to the nearest hit so far, so farther colliders drop out early: after hits at 8 and
    // then 3, a collider at 5 is out of reach.
    float bestT = maxDistance;
    Vector3 bestN;
    for (Collider* c : colliders) {
        if (!Accepts(*c, layerMask, queryTriggers)) continue;
        float t;
        Vector3 n;
        const geometry::Shape& shape = c->KeptShape();
        if (!geometry::RayMayReach(shape, ray.origin, dir, bestT)) continue;
        if (!MayReachBox(*c, shape, ray.origin, dir, bestT)) continue;
        // With no hit yet, one at exactly maxDistance counts although t equals bestT. After that
        // the strict comparison leaves a tie with the collider that joined first.
        if (geometry::Raycast(shape, ray.origin, dir, bestT, t, n) && (!best || t < bestT)) {
            // Any hit within the distance answers the question when the nearest is not wanted.
            if (!hit) return true;
            best = c;
            bestT = t;
            bestN = n;
        }
    }
    if (!best) return false;
    FillHit(*hit, best, ray, dir, bestT, bestN);
    return true;
}

int PhysicsScene::RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance,
                             LayerMask layerMask, QueryTriggerInteraction queryTriggers) const {
    results.clear();
    Vector3 dir;
    if (!PrepareRay(ray, maxDistance, dir)) return 0;
    for (Collider* c : colliders) {
        if (!Accepts(*c, layerMask, queryTriggers)) continue;
        float t;
        Vector3 n;
        const geometry::Shape& shape = c->KeptShape();
        // Uses the full distance for each collider, since a nearer hit does not rule out the
        // farther ones here.
        if (!geometry::RayMayReach(shape, ray.origin, dir, maxDistance)) continue;
        if (!MayReachBox(*c, shape, ray.origin, dir, maxDistance)) continue;
        if (!geometry::Raycast(shape, ray.origin, dir, maxDistance, t, n)) continue;
        // The new hit goes at the end and is swapped forward into place: with 2 and 5 stored, a
        // hit at 3 moves past 5 to give 2, 3, 5.
        results.emplace_back();
        FillHit(results.back(), c, ray, dir, t, n);
        // Insertion keeps equal distances in joining order, and std::stable_sort would allocate.
        for (size_t i = results.size() - 1; i > 0 && results[i - 1].distance > results[i].distance; --i)
            std::swap(results[i - 1], results[i]);
    }
    return static_cast<int>(results.size());
}

int PhysicsScene::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results,
                                LayerMask layerMask, QueryTriggerInteraction queryTriggers) const {
    results.clear();
    // Refuses a negative or NaN radius. Zero is allowed and asks which colliders contain or touch
    // the point.
    if (!(radius >= 0) || !Finite(center)) return 0;
    for (Collider* c : colliders) {
        if (!Accepts(*c, layerMask, queryTriggers)) continue;
        // ClosestPoint returns the centre itself when it lies inside the shape, so the distance is
        // 0 and the collider counts. Comparing squares avoids a root, and `<=` includes touching:
        // radius 2 with a gap of 2 gives 4 <= 4.
        if ((geometry::ClosestPoint(c->KeptShape(), center) - center).SqrMagnitude() <= radius * radius)
            results.push_back(c);
    }
    return static_cast<int>(results.size());
}

bool PhysicsScene::CheckSphere(Vector3 center, float radius, LayerMask layerMask,
                               QueryTriggerInteraction queryTriggers) const {
    if (!(radius >= 0) || !Finite(center)) return false;
    for (Collider* c : colliders) {
        if (!Accepts(*c, layerMask, queryTriggers)) continue;
        // The same test as in OverlapSphere, so both agree on touching, but the first match
        // settles the answer.
        if ((geometry::ClosestPoint(c->KeptShape(), center) - center).SqrMagnitude() <= radius * radius)
            return true;
    }
    return false;
}

} // namespace engine
