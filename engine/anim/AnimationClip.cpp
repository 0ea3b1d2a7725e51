#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "game/characters/CharacterAnimations.h"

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

std::vector<AnimationClip> DefaultCharacterClips() {
    using namespace CharacterAnimations;
    std::vector<AnimationClip> clips;

    AnimationClip maleIdle;
    maleIdle.name = MALE_IDLE;
    maleIdle.breathe = 1.4f;
    maleIdle.breathCycle = 4.2f;
    maleIdle.weightShift = 0.012f;
    maleIdle.swayRoll = 1.2f;
    maleIdle.swayCycle = 7.0f;
    maleIdle.elbowBend = 8;
    maleIdle.armsOut = 5;
    clips.push_back(maleIdle);

    AnimationClip maleWalk;
    maleWalk.name = MALE_WALK;
    maleWalk.cycle = 1.0f;
    maleWalk.legSwing = 24;
    maleWalk.kneeBend = 40;
    maleWalk.kneeStance = 4;
    maleWalk.armSwing = 22;
    maleWalk.elbowSwing = 18;
    maleWalk.elbowBend = 10;
    maleWalk.armsOut = 5;
    maleWalk.hipSway = 2.5f;
    maleWalk.hipTwist = 4;
    maleWalk.bounce = 0.008f;
    maleWalk.stoop = 2;
    clips.push_back(maleWalk);

    AnimationClip femaleIdle;
    femaleIdle.name = FEMALE_IDLE;
    femaleIdle.breathe = 1.2f;
    femaleIdle.breathCycle = 3.8f;
    femaleIdle.weightShift = 0.015f;
    femaleIdle.swayRoll = 1.8f;
    femaleIdle.swayCycle = 6.0f;
    femaleIdle.elbowBend = 10;
    femaleIdle.armsOut = 4;
    clips.push_back(femaleIdle);

    AnimationClip femaleWalk;
    femaleWalk.name = FEMALE_WALK;
    femaleWalk.cycle = 0.95f;
    femaleWalk.legSwing = 21;
    femaleWalk.kneeBend = 36;
    femaleWalk.kneeStance = 4;
    femaleWalk.armSwing = 16;
    femaleWalk.elbowSwing = 14;
    femaleWalk.elbowBend = 12;
    femaleWalk.armsOut = 4;
    femaleWalk.hipSway = 5;
    femaleWalk.hipTwist = 6;
    femaleWalk.bounce = 0.006f;
    femaleWalk.stoop = 1;
    clips.push_back(femaleWalk);

    AnimationClip oldIdle;
    oldIdle.name = OLD_IDLE;
    oldIdle.breathe = 1.0f;
    oldIdle.breathCycle = 3.4f;
    oldIdle.weightShift = 0.006f;
    oldIdle.swayRoll = 0.8f;
    oldIdle.swayCycle = 5.0f;
    oldIdle.stoop = 16;
    oldIdle.neckPitch = -13;
    oldIdle.kneeStance = 8;
    oldIdle.elbowBend = 22;
    oldIdle.armsOut = 5;
    clips.push_back(oldIdle);

    AnimationClip oldWalk;
    oldWalk.name = OLD_WALK;
    oldWalk.cycle = 1.35f;
    oldWalk.legSwing = 13;
    oldWalk.kneeBend = 24;
    oldWalk.kneeStance = 10;
    oldWalk.armSwing = 8;
    oldWalk.elbowSwing = 6;
    oldWalk.elbowBend = 24;
    oldWalk.armsOut = 6;
    oldWalk.hipSway = 2;
    oldWalk.hipTwist = 2;
    oldWalk.stoop = 18;
    oldWalk.neckPitch = -14;
    clips.push_back(oldWalk);
    return clips;
}

} // namespace engine
