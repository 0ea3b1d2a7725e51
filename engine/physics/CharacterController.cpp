/*
 * Moves an upright capsule in small steps and slides it along the colliders it meets. Move
 * measures the capsule, gathers copies of the shapes within reach and runs the steps on a
 * tentative position, pushing it out of overlaps after each one; the transform is written once, at
 * the end. The last slide is kept with its inputs and reused while both match. SimpleMove adds a
 * frame's gravity per call, so it belongs once in each frame.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
// Enough for a long move of a thin capsule; beyond it the steps grow and thin walls could be missed.
constexpr int MAX_STEPS = 256;
// Pushing out of one obstacle can press the capsule into its neighbour, as in a corner, so the
// passes repeat until one finds nothing to push.
constexpr int PUSH_PASSES = 4;
// Overlaps shallower than this are contact, not penetration: it keeps a resting capsule still.
constexpr float CONTACT_SLACK = 1e-5f;
// Normals flatter than this (|y| below it) are walls.
constexpr float WALL_NORMAL_Y = 0.1f;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

static_assert(sizeof(geometry::Shape) == 18 * sizeof(float), "shapes are compared bit for bit");
} // namespace

// The offset leaves out the object's position, so it holds for every tentative position of a
// slide. Taking at least r for half keeps the core's length from going negative: radius 0.5 and
// height 2 at scale 1 give a halfSegment of 0.5, height 0.8 gives 0.
CharacterController::Capsule CharacterController::WorldCapsule() const {
    const Transform* t = transform();
    Vector3 s = t->LossyScale();
    float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
    float half = std::max(std::fabs(height) * std::fabs(s.y) * 0.5f, r);
    return {r, half - r, t->TransformPoint(center) - t->Position()};
}

geometry::Shape CharacterController::BuildShape() const {
    Capsule cap = WorldCapsule();
    Vector3 c = transform()->Position() + cap.offset;
    Vector3 up = Vector3::Up() * cap.halfSegment;
    return geometry::Shape::Capsule(c - up, c + up, cap.radius);
}

void CharacterController::GatherObstacles(Vector3 start, Vector3 motion, const Capsule& cap) {
    obstacles.clear();
    const PhysicsScene* scene = PhysicsScene::Find(world());
    if (!scene) return;
    // Everything the move can reach: the capsule at both ends, lifted for a step, plus the room
    // a push-out may add.
    Vector3 reach(cap.radius, cap.halfSegment + cap.radius, cap.radius);
    Vector3 c0 = start + cap.offset;
    Bounds region(c0, reach * 2.0f);
    region.Encapsulate(Bounds(c0 + motion, reach * 2.0f));
    region.Encapsulate(Bounds(c0 + motion + Vector3::Up() * std::max(stepOffset, 0.0f), reach * 2.0f));
    region.Expand(std::fabs(skinWidth) + cap.radius);
    for (Collider* c : scene->Colliders()) {
        if (c == this || c->isTrigger || !c->IsActiveAndEnabled()) continue;
        if (!collisionMask.Contains(c->gameObject()->layer)) continue;
        if (c->transform()->IsChildOf(transform())) continue;
        // KeptShape has to come first: it brings the shape up to date, while BoundsOfKept uses
        // whatever is kept.
        const geometry::Shape& shape = c->KeptShape();
        if (!c->BoundsOfKept().Intersects(region)) continue;
        obstacles.push_back({c, shape});
    }
}

void CharacterController::PushOut(Slide& s, Vector3& remaining, Vector3 fallback, const Capsule& cap) const {
    const float skin = std::fabs(skinWidth);
    // The small allowance lets ground exactly at the limit pass despite rounding: 45 degrees gives
    // about 0.7070 rather than 0.7071.
    const float walkableY = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::DEG2RAD) - 1e-4f;
    for (int pass = 0; pass < PUSH_PASSES; ++pass) {
        bool pushed = false;
        for (const Obstacle& ob : obstacles) {
            Vector3 c = s.position + cap.offset;
            Vector3 half = Vector3::Up() * cap.halfSegment;
            geometry::SegmentContact contact =
                geometry::SegmentToShape(ob.shape, c - half, c + half, fallback);
            // The distance is measured from the core segment, so radius and skin both count: with
            // 0.5 and 0.08, a surface 0.55 away is 0.03 too close.
            float depth = cap.radius + skin - contact.distance;
            if (depth <= CONTACT_SLACK) continue;
            pushed = true;
            Vector3 n = contact.normal;
            if (n.y > WALL_NORMAL_Y) {
                s.flags |= CollisionFlags::Below;
            } else if (n.y < -WALL_NORMAL_Y) {
                s.flags |= CollisionFlags::Above;
            } else {
                s.flags |= CollisionFlags::Sides;
            }
            Vector3 flat{n.x, 0, n.z};
            float flatLen = flat.Magnitude();
            bool ledge = false;
            if (contact.edge && n.y > 0) {
                float feet = c.y - cap.halfSegment - cap.radius;
                float touch = (contact.onSegment - n * contact.distance).y;
                ledge = touch - feet <= stepOffset;
            }
            if ((n.y >= walkableY || ledge) && n.y > 0) {
                // Ground: lift straight up, stop falling, and turn walking into it into climbing it.
                s.walkableGround = true;
                // Rising by lift opens the gap along the normal by lift * n.y, hence the division:
                // depth 0.04 on a normal with y 0.8 needs 0.05.
                float lift = depth / n.y;
                // A ledge edge meets the capsule almost side-on; lift in bounded bites.
                if (n.y < walkableY) lift = std::min(lift, std::max(stepOffset, depth));
                s.position.y += lift;
                if (remaining.y < 0) remaining.y = 0;
                float into = remaining.x * n.x + remaining.z * n.z;
                // Gives the motion just enough rise to run parallel to the surface: moving 0.4
                // along x into normal (-0.6, 0.8, 0) makes into -0.24 and the rise 0.3.
                if (into < 0) remaining.y = std::max(remaining.y, -into / n.y);
            } else if (n.y > 0 && flatLen > 1e-4f) {
                // Too steep to stand on: a wall that lets the capsule slide down it.
                Vector3 out = flat / flatLen;
                s.position += out * (depth / std::max(flatLen, 0.25f));
                float into = Vector3::Dot(remaining, out);
                if (into < 0) remaining -= out * into;
            } else {
                s.position += n * depth;
                float into = Vector3::Dot(remaining, n);
                if (into < 0) remaining -= n * into;
            }
        }
        if (!pushed) break;
    }
}

CharacterController::Slide CharacterController::SlideAlong(Vector3 start, Vector3 motion,
                                                           const Capsule& cap) const {
    Slide s;
    s.position = start;
    float length = motion.Magnitude();
    float stepLength = std::max(cap.radius * 0.5f, 1e-4f);
    int steps = static_cast<int>(std::ceil(length / stepLength));
    steps = Mathf::Clamp(steps, 1, MAX_STEPS);
    Vector3 remaining = motion;
    PushOut(s, remaining, -motion, cap); // anything that moved into the capsule since the last move
    for (int i = 0; i < steps; ++i) {
        // Shared out afresh each time, because PushOut may have changed what remains. With radius
        // 0.5 a motion of length 1 takes four steps of 0.25; a zero motion still takes one.
        Vector3 delta = remaining / static_cast<float>(steps - i);
        s.position += delta;
        remaining -= delta;
        PushOut(s, remaining, -delta, cap);
    }
    return s;
}

// Must list every value SlideAlong and PushOut read apart from the obstacle shapes, or a stale
// slide would be reused. collisionMask is absent because its effect shows in the gathered
// obstacles.
std::array<float, CharacterController::SLIDE_KEY_SIZE>
CharacterController::SlideKey(Vector3 start, Vector3 motion, const Capsule& cap) const {
    return {start.x,    start.y,         start.z,      motion.x,     motion.y,     motion.z,  cap.radius,
            cap.halfSegment, cap.offset.x, cap.offset.y, cap.offset.z, skinWidth, slopeLimit, stepOffset};
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("CharacterController.Move on '" + gameObject()->name +
                     "': the controller is not active");
        return CollisionFlags::None;
    }
    if (!Finite(motion)) {
        Log::Error("CharacterController.Move on '" + gameObject()->name +
                   "': the motion is not a finite vector");
        return CollisionFlags::None;
    }
    Transform* t = transform();
    const Vector3 start = t->Position();
    const Capsule cap = WorldCapsule();
    GatherObstacles(start, motion, cap);

    // Bit for bit, so that the slide kept is the one this move would work out.
    const auto key = SlideKey(start, motion, cap);
    // Compared in order, since PushOut treats obstacles one after another and a different order
    // may end elsewhere.
    auto sameShapes = [this] {
        if (obstacles.size() != slidAmong.size()) return false;
        for (size_t i = 0; i < obstacles.size(); ++i)
            if (std::memcmp(&obstacles[i].shape, &slidAmong[i].shape, sizeof(geometry::Shape)) != 0)
                return false;
        return true;
    };
    if (!haveSlid || std::memcmp(key.data(), slidKey.data(), sizeof key) != 0 || !sameShapes()) {
        slid = SlideAlong(start, motion, cap);
        slidKey = key;
        slidAmong = obstacles; // into the room it already has, once it has grown
        haveSlid = true;
    }
    const Slide result = slid;

    t->SetPosition(result.position);
    float dt = Time::DeltaTime();
    velocity = dt > 0 ? (result.position - start) / dt : Vector3::Zero();
    flags = result.flags;
    // A capsule resting at its skin gap reports no contact on a zero motion, which is no sign that
    // the ground has gone.
    if (motion.SqrMagnitude() > 0 || result.flags != CollisionFlags::None) {
        grounded = HasFlag(result.flags, CollisionFlags::Below);
        walkableGround = grounded && result.walkableGround;
    }
    return result.flags;
}

bool CharacterController::SimpleMove(Vector3 speed) {
    float dt = Time::DeltaTime();
    fallVelocity += Physics::Gravity() * dt;
    Vector3 motion = Vector3(speed.x, 0, speed.z) * dt + fallVelocity * dt;
    CollisionFlags f = Move(motion);
    // Steep ground does not stop the fall, so the capsule keeps gathering speed down it. On
    // walkable ground the next call's gravity presses it down again, which renews the contact.
    if (HasFlag(f, CollisionFlags::Below) && walkableGround) fallVelocity = Vector3::Zero();
    if (HasFlag(f, CollisionFlags::Above) && fallVelocity.y > 0) fallVelocity.y = 0;
    return IsGrounded();
}

} // namespace engine
