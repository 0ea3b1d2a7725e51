#pragma once
// An upright capsule that walks: Move slides it along the colliders in its way, never through them,
// and says where it touched. It is a collider too, so ray casts and other controllers meet it; put
// the player's body on a layer that its own aim rays leave out.
//
// How Move works: the motion is cut into steps no longer than half the radius, so the capsule's core
// never crosses a surface within one step whatever the obstacle's thickness. After each step every
// overlapping obstacle pushes the capsule back out to `skinWidth` from its surface, and the rest of
// the motion loses its part that heads into that surface, which is what makes it slide. Ground no
// steeper than `slopeLimit` holds the capsule up (it pushes straight up, so standing on a ramp does
// not creep); steeper ground pushes only sideways, like a wall. The edge of a ledge no higher than
// `stepOffset` above the feet counts as ground, so the capsule rides up onto it; a ledge can only be
// climbed so while it is lower than the radius.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace engine {

// Where a move touched: Below for contacts whose normal points up by more than about 6 degrees,
// Above for those pointing down as much, Sides for the rest.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (set & flag) != CollisionFlags::None;
}

class CharacterController : public Collider {
public:
    // The capsule stands along world up whatever the rotation. `center`, `height` and `radius` are in
    // the object's local space: scale y stretches the height, the larger of x and z the radius.
    float height = 2.0f;
    float radius = 0.5f;
    Vector3 center;
    // Gap kept between the capsule and what it touches.
    float skinWidth = 0.08f;
    // Steepest ground it walks up, degrees from level.
    float slopeLimit = 45.0f;
    // Highest ledge it steps up onto while walking.
    float stepOffset = 0.3f;
    // Layers whose colliders block it. Triggers, its own collider and colliders on its own object's
    // children never do.
    LayerMask collisionMask = LayerMask::EVERYTHING;

    // Moves the object by `motion` (world units), sliding along what is in the way; returns where the
    // capsule touched during this move. A zero motion only frees the capsule from anything that has
    // moved into it and keeps IsGrounded() as it was. Ignored while disabled or inactive.
    CollisionFlags Move(Vector3 motion);
    // Walks at `speed` (units per second; y is ignored) for this frame's delta time, falling under
    // Physics::Gravity() while nothing holds it up. Returns IsGrounded().
    bool SimpleMove(Vector3 speed);

    // The last move touched something below the capsule.
    bool IsGrounded() const { return grounded; }
    CollisionFlags Flags() const { return flags; }
    // Distance actually moved by the last Move over that frame's delta time.
    Vector3 Velocity() const { return velocity; }

protected:
    geometry::Shape BuildShape() const override;
    ShapeInputs Inputs() const override { return {{center.x, center.y, center.z, radius, height}}; }

private:
    struct Capsule {
        float radius;
        float halfSegment; // half the core's length
        Vector3 offset;    // from the object's position to the capsule's centre, world space
    };
    struct Obstacle {
        Collider* collider;
        geometry::Shape shape;
    };
    struct Slide {
        Vector3 position;
        CollisionFlags flags = CollisionFlags::None;
        bool walkableGround = false;
    };

    Capsule WorldCapsule() const;
    void GatherObstacles(Vector3 start, Vector3 motion, const Capsule& cap);
    Slide SlideAlong(Vector3 start, Vector3 motion, const Capsule& cap) const;
    void PushOut(Slide& s, Vector3& remaining, Vector3 fallback, const Capsule& cap) const;

    std::vector<Obstacle> obstacles; // kept between moves so a steady frame does not allocate
    // The last slide worked out and all it depended on: a move that starts where that one started,
    // the same way, among the same shapes, with the same fields, ends where it ended.
    static constexpr size_t SLIDE_KEY_SIZE = 14;
    std::array<float, SLIDE_KEY_SIZE> SlideKey(Vector3 start, Vector3 motion, const Capsule& cap) const;
    std::array<float, SLIDE_KEY_SIZE> slidKey{};
    std::vector<Obstacle> slidAmong;
    Slide slid;
    bool haveSlid = false;
    CollisionFlags flags = CollisionFlags::None;
    bool grounded = false;
    bool walkableGround = false;
    Vector3 velocity;
    Vector3 fallVelocity;
};

} // namespace engine
