/*
 * Puts a HumanPose, which holds rotations and a pelvis shift relative to rest, onto the transforms
 * of a model. CaptureRest has to run while the model stands at rest, since Apply builds each joint
 * from what it stored. The feet are not joints of the pose, so Apply turns them separately at the
 * end.
 */
#include "engine/anim/HumanRig.h"

#include "engine/core/GameObject.h"

namespace engine {

const char* HumanJointName(HumanJoint joint) {
    static constexpr const char* NAMES[HUMAN_JOINT_COUNT] = {"Pelvis",    "Spine",  "Neck",      "Head",
                                                             "ShoulderL", "ElbowL", "ShoulderR", "ElbowR",
                                                             "HipL",      "KneeL",  "HipR",      "KneeR"};
    return NAMES[JointIndex(joint)];
}

HumanJoint HumanJointParent(HumanJoint joint) {
    switch (joint) {
    case HumanJoint::Pelvis:
        // The root is its own parent, so a walk up the chain must stop here.
        return HumanJoint::Pelvis;
    case HumanJoint::Spine:
        return HumanJoint::Pelvis;
    case HumanJoint::Neck:
        return HumanJoint::Spine;
    case HumanJoint::Head:
        return HumanJoint::Neck;
    case HumanJoint::ShoulderL:
        return HumanJoint::Spine;
    case HumanJoint::ElbowL:
        return HumanJoint::ShoulderL;
    case HumanJoint::ShoulderR:
        return HumanJoint::Spine;
    case HumanJoint::ElbowR:
        return HumanJoint::ShoulderR;
    case HumanJoint::HipL:
        return HumanJoint::Pelvis;
    case HumanJoint::KneeL:
        return HumanJoint::HipL;
    case HumanJoint::HipR:
        return HumanJoint::Pelvis;
    case HumanJoint::KneeR:
        return HumanJoint::HipR;
    }
    return HumanJoint::Pelvis;
}

HumanPose HumanPose::Blend(const HumanPose& a, const HumanPose& b, float t) {
    HumanPose p;
    for (size_t i = 0; i < p.rotations.size(); ++i)
        p.rotations[i] = Quaternion::Slerp(a.rotations[i], b.rotations[i], t);
    p.pelvisOffset = Vector3::Lerp(a.pelvisOffset, b.pelvisOffset, t);
    return p;
}

Transform* HumanRig::Joint(HumanJoint j) const {
    return joints[static_cast<size_t>(JointIndex(j))].Get();
}

// One missing joint makes the whole rig unbound, although Apply itself skips missing joints.
bool HumanRig::IsBound() const {
    for (const auto& j : joints)
        if (!j) return false;
    return true;
}

void HumanRig::CaptureRest() {
    for (size_t i = 0; i < joints.size(); ++i)
        if (Transform* t = joints[i].Get()) {
            restPositions[i] = t->LocalPosition();
            restRotations[i] = t->LocalRotation();
        }
}

void HumanRig::Apply(const HumanPose& pose) const {
    for (size_t i = 0; i < joints.size(); ++i) {
        Transform* t = joints[i].Get();
        if (!t) continue;
        // Starting from the stored rest rather than the current rotation keeps frames from adding
        // up.
        t->SetLocalRotation(restRotations[i] * pose.rotations[i]);
        if (i == static_cast<size_t>(JointIndex(HumanJoint::Pelvis)))
            t->SetLocalPosition(restPositions[i] + pose.pelvisOffset);
    }
    // This comes after the joints because a foot's world rotation follows from theirs.
    Transform* pelvis = Joint(HumanJoint::Pelvis);
    Transform* model = pelvis ? pelvis->Parent() : nullptr;
    if (!model) return;
    const Quaternion level = model->Rotation();
    for (const auto& foot : feet)
        if (Transform* f = foot.Get()) {
            // Clearing last frame's levelling makes the blend start from the parent's rotation. A
            // footLevel of 0 then leaves the foot in line with its parent, and 1 gives it the
            // rotation of the model.
            f->SetLocalRotation(Quaternion::Identity());
            f->SetRotation(Quaternion::Slerp(f->Rotation(), level, footLevel));
        }
}

} // namespace engine
