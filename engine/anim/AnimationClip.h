#pragma once
// A procedural, looping animation of a humanoid character (HumanRig): a walk or an idle described
// by a few amplitudes and cycle lengths, evaluated into a pose at any time. Evaluation draws no random
// numbers, so animating never disturbs the game's shared generator.
//
// Angles are degrees, "forward" is towards the character's face; distances are metres.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/HumanRig.h"

namespace engine {

struct AnimationClip {
    std::string name;

    // Gait, once per `cycle` seconds (two steps).
    float cycle = 1.0f;
    float legSwing = 0;   // thigh swing to either side of vertical
    float kneeBend = 0;   // extra knee bend while a leg swings through
    float kneeStance = 0; // knee bend held throughout
    float armSwing = 0;   // upper arm swing, against the leg of the same side
    float elbowSwing = 0; // extra elbow bend as the arm swings forward
    float hipSway = 0;    // pelvis roll towards the swinging leg
    float hipTwist = 0;   // pelvis turn with the forward leg; the chest turns against it
    float bounce = 0;     // extra lift at each passing step, on top of keeping the feet on the ground

    // Breathing, once per `breathCycle` seconds: the chest lifts and the shoulders rise.
    float breathe = 0;
    float breathCycle = 4.0f;
    // Weight shifting from foot to foot, once per `swayCycle` seconds.
    float weightShift = 0; // sideways pelvis shift
    float swayRoll = 0;    // pelvis roll with it (the legs stay upright)
    float swayCycle = 6.0f;

    // Posture, held.
    float stoop = 0;     // chest bent forward at the waist
    float neckPitch = 0; // negative raises the head (an elderly stoop still looks ahead)
    float elbowBend = 0;
    float armsOut = 0; // upper arms away from the body

    // The pose `time` seconds into the clip. The pelvis is lowered so that the lower of the two
    // feet stays where the rest pose has it, given the legs' segment lengths.
    HumanPose Evaluate(float time, float thighLength, float shinLength) const;

    // Every field above but the name, in order: what a pose depends on besides the time (a new
    // field goes here too, or copies that differ in it would share poses).
    static constexpr size_t PARAMETER_COUNT = 18;
    std::array<float, PARAMETER_COUNT> Parameters() const;

    // What the clip has worked out, by time, shared by its copies: characters on the same clip and
    // clock (each state's clock starts at 0 and adds the same fixed steps) meet the same times, so
    // most of them take their pose from here. A copy whose fields were changed starts a memo of its
    // own. Holds no more than a bounded number of times; safe to share between threads.
    // The first evaluation starts it; StartMemo starts it now, so that copies made next share it.
    void StartMemo() const;
    struct PoseMemo;
    mutable std::shared_ptr<PoseMemo> memo;
};

} // namespace engine
