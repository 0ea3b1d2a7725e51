/*
 * Gives physics tests a fixture that owns a World and builds collider objects in it, plus a vector
 * comparison that explains its failures. The shape builders go through one object builder, which
 * places the object before the collider is added. The returned pointers belong to the world and
 * last no longer than it does.
 */
#pragma once
// Helpers for the physics tests: a world with one-line builders for collider objects, and vector
// comparisons that print both sides.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"

namespace physics_test {

using namespace engine;

// The tolerance bounds the length of the difference, not each axis. A tolerance of 0 asks for
// equality, and a NaN fails because its comparison is false.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    if ((actual - expected).Magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.ToString() << ", expected "
                                         << expected.ToString() << " (within " << tolerance << ")";
}

class PhysicsWorld : public ::testing::Test {
protected:
    World world;

    GameObject* Object(const std::string& name, Vector3 position = {}, Transform* parent = nullptr) {
        GameObject* go = world.CreateGameObject(name, parent);
        // Set after parenting through the non-local setter; tests that want an offset from the
        // parent call SetLocalPosition afterwards.
        go->transform()->SetPosition(position);
        return go;
    }
    BoxCollider* Box(Vector3 position, Vector3 size, const std::string& name = "box") {
        return Object(name, position)->AddComponent<BoxCollider>(size);
    }
    SphereCollider* Sphere(Vector3 position, float radius, const std::string& name = "sphere") {
        return Object(name, position)->AddComponent<SphereCollider>(radius);
    }
    // Direction 0, 1 or 2 picks x, y or z. The height includes both caps.
    CapsuleCollider* Capsule(Vector3 position, float radius, float height, int direction = 1,
                             const std::string& name = "capsule") {
        return Object(name, position)->AddComponent<CapsuleCollider>(radius, height, direction);
    }
};

} // namespace physics_test
