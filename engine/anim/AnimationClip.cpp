#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float TAU = 2 * Mathf::PI;

// Vertical reach of a leg whose thigh leans `thigh` degrees forward and whose knee is bent `knee`.
float LegReach(float thigh, float knee, float thighLength, float shinLength) {
    return thighLength * std::cos(thigh * Mathf::DEG2RAD) +
           shinLength * std::cos((thigh - knee) * Mathf::DEG2RAD);
}

float Phase(float time, float cycle) {
    return cycle > 1e-4f ? TAU * time / cycle : 0.0f;
}

} // namespace

HumanPose AnimationClip::Evaluate(float time, float thighLength, float shinLength) const {
    const float p = Phase(time, cycle);
    const float s = std::sin(p), c = std::cos(p);
    const float breath = std::sin(Phase(time, breathCycle));
    const float sway = std::sin(Phase(time, swayCycle));

    // Legs: the left thigh leads at a quarter cycle; a leg bends its knee while it swings forward.
    const float thighL = legSwing * s, thighR = -thighL;
    const float kneeL = kneeStance + kneeBend * std::pow(std::max(0.0f, c), 2.0f);
    const float kneeR = kneeStance + kneeBend * std::pow(std::max(0.0f, -c), 2.0f);
    const float pelvisRoll = hipSway * s + swayRoll * sway;

    HumanPose pose;
    // Rotations about x: negative brings a limb hanging down forward; positive bends the top forward.
    pose[HumanJoint::Pelvis] = Quaternion::Euler(0, hipTwist * s, pelvisRoll);
    pose[HumanJoint::Spine] =
        Quaternion::Euler(stoop - breathe * breath, -2.0f * hipTwist * s, -0.6f * pelvisRoll);
    pose[HumanJoint::Neck] = Quaternion::Euler(neckPitch + 0.5f * breathe * breath, hipTwist * s, 0);
    // The legs hang straight below a rolled pelvis.
    pose[HumanJoint::HipL] = Quaternion::Euler(-thighL, 0, -pelvisRoll);
    pose[HumanJoint::HipR] = Quaternion::Euler(-thighR, 0, -pelvisRoll);
    pose[HumanJoint::KneeL] = Quaternion::Euler(kneeL, 0, 0);
    pose[HumanJoint::KneeR] = Quaternion::Euler(kneeR, 0, 0);

    // Arms against the legs; the elbow bends more as the arm comes forward.
    const float armL = -armSwing * s, armR = -armL;
    const float out = armsOut + 0.6f * breathe * breath;
    const float swingScale = armSwing > 1e-3f ? elbowSwing / armSwing : 0.0f;
    pose[HumanJoint::ShoulderL] = Quaternion::Euler(-armL, 0, -out);
    pose[HumanJoint::ShoulderR] = Quaternion::Euler(-armR, 0, out);
    pose[HumanJoint::ElbowL] = Quaternion::Euler(-(elbowBend + swingScale * std::max(0.0f, armL)), 0, 0);
    pose[HumanJoint::ElbowR] = Quaternion::Euler(-(elbowBend + swingScale * std::max(0.0f, armR)), 0, 0);

    // Keep the lower foot on the ground, plus the extra bob at each passing step.
    const float rest = thighLength + shinLength;
    const float reach = std::max(LegReach(thighL, kneeL, thighLength, shinLength),
                                 LegReach(thighR, kneeR, thighLength, shinLength));
    pose.pelvisOffset = {weightShift * sway, reach - rest + bounce * 0.5f * (std::cos(2 * p) - 1), 0};
    return pose;
}

} // namespace engine
