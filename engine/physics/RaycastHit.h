#pragma once
// What a ray cast reports about the surface it reached. The pointers are valid while the collider
// lives; keep a Ref to hold on to it past the current frame.
#include "engine/math/Math.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    Vector3 point;      // where the ray met the surface, world space
    Vector3 normal;     // unit surface normal there, facing the ray's side
    float distance = 0; // from the ray's origin to `point`, world units
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr; // the collider's object
    Transform* transform = nullptr;   // the collider's transform
};

} // namespace engine
