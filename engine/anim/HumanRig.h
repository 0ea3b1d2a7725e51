#pragma once
// The joints of a humanoid character that its animations turn, and a pose of them: one rotation per joint
// on top of its rest pose, and a shift of the pelvis.
#include <array>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Transform;

// Joint numbers double as the bone numbers of the character's skin weights.
enum class HumanJoint : int {
    Pelvis,
    Spine,
    Neck,
    Head,
    ShoulderL,
    ElbowL,
    ShoulderR,
    ElbowR,
    HipL,
    KneeL,
    HipR,
    KneeR,
};
inline constexpr int HUMAN_JOINT_COUNT = 12;

inline constexpr int JointIndex(HumanJoint j) {
    return static_cast<int>(j);
}
// "Pelvis", "Spine", ... as the joints' objects are named.
const char* HumanJointName(HumanJoint joint);
// The joint a joint hangs from; the pelvis has none (returns itself).
HumanJoint HumanJointParent(HumanJoint joint);

struct HumanPose {
    std::array<Quaternion, HUMAN_JOINT_COUNT> rotations{}; // identity: the rest pose
    Vector3 pelvisOffset;                                  // in the model's space

    Quaternion& operator[](HumanJoint j) { return rotations[static_cast<size_t>(j)]; }
    const Quaternion& operator[](HumanJoint j) const { return rotations[static_cast<size_t>(j)]; }
    // `t` = 0 is `a`, 1 is `b`; rotations by the shortest arc.
    static HumanPose Blend(const HumanPose& a, const HumanPose& b, float t);
};

struct HumanRig {
    std::array<Ref<Transform>, HUMAN_JOINT_COUNT> joints;
    std::array<Vector3, HUMAN_JOINT_COUNT> restPositions{};
    std::array<Quaternion, HUMAN_JOINT_COUNT> restRotations{};
    // Hip to knee and knee to ankle, for keeping the lower foot on the ground.
    float thighLength = 0.43f;
    float shinLength = 0.43f;
    // Left and right feet (below the knees). The rig has no ankle to animate: Apply turns each foot
    // back towards level by `footLevel` (1: flat on the ground in every pose), so toes do not dig in.
    std::array<Ref<Transform>, 2> feet;
    float footLevel = 0.85f;

    Transform* Joint(HumanJoint j) const;
    // Every joint is wired and still exists.
    bool IsBound() const;
    // Takes the joints' current local poses as the rest pose.
    void CaptureRest();
    // Sets each joint to its rest pose turned by the pose's rotation; the pelvis is also shifted.
    void Apply(const HumanPose& pose) const;
};

} // namespace engine
