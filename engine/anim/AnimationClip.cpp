#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

constexpr float TAU = 2 * Mathf::PI;

float Phase(float time, float cycle) {
    return cycle > 1e-4f ? TAU * time / cycle : 0.0f;
}

// The part of a pose that does not depend on the legs' lengths, with what the pelvis height needs
// from the moment: the cosines of each leg's thigh and shin lean, and the bob of the passing step.
struct Shape {
    std::array<Quaternion, HUMAN_JOINT_COUNT> rotations{};
    float thighCos[2] = {}, shinCos[2] = {}; // left, right
    float sideShift = 0, bob = 0;
};

Shape ShapeAt(const AnimationClip& clip, float time) {
    const float p = Phase(time, clip.cycle);
    const float s = std::sin(p), c = std::cos(p);
    const float breath = std::sin(Phase(time, clip.breathCycle));
    const float sway = std::sin(Phase(time, clip.swayCycle));

    // Legs: the left thigh leads at a quarter cycle; a leg bends its knee while it swings forward.
    const float thighL = clip.legSwing * s, thighR = -thighL;
    const float kneeL = clip.kneeStance + clip.kneeBend * std::pow(std::max(0.0f, c), 2.0f);
    const float kneeR = clip.kneeStance + clip.kneeBend * std::pow(std::max(0.0f, -c), 2.0f);
    const float pelvisRoll = clip.hipSway * s + clip.swayRoll * sway;

    Shape shape;
    auto& pose = shape.rotations;
    auto at = [](HumanJoint j) { return static_cast<size_t>(JointIndex(j)); };
    // Rotations about x: negative brings a limb hanging down forward; positive bends the top forward.
    pose[at(HumanJoint::Pelvis)] = Quaternion::Euler(0, clip.hipTwist * s, pelvisRoll);
    pose[at(HumanJoint::Spine)] =
        Quaternion::Euler(clip.stoop - clip.breathe * breath, -2.0f * clip.hipTwist * s, -0.6f * pelvisRoll);
    pose[at(HumanJoint::Neck)] =
        Quaternion::Euler(clip.neckPitch + 0.5f * clip.breathe * breath, clip.hipTwist * s, 0);
    // The legs hang straight below a rolled pelvis.
    pose[at(HumanJoint::HipL)] = Quaternion::Euler(-thighL, 0, -pelvisRoll);
    pose[at(HumanJoint::HipR)] = Quaternion::Euler(-thighR, 0, -pelvisRoll);
    pose[at(HumanJoint::KneeL)] = Quaternion::Euler(kneeL, 0, 0);
    pose[at(HumanJoint::KneeR)] = Quaternion::Euler(kneeR, 0, 0);

    // Arms against the legs; the elbow bends more as the arm comes forward.
    const float armL = -clip.armSwing * s, armR = -armL;
    const float out = clip.armsOut + 0.6f * clip.breathe * breath;
    const float swingScale = clip.armSwing > 1e-3f ? clip.elbowSwing / clip.armSwing : 0.0f;
    pose[at(HumanJoint::ShoulderL)] = Quaternion::Euler(-armL, 0, -out);
    pose[at(HumanJoint::ShoulderR)] = Quaternion::Euler(-armR, 0, out);
    pose[at(HumanJoint::ElbowL)] =
        Quaternion::Euler(-(clip.elbowBend + swingScale * std::max(0.0f, armL)), 0, 0);
    pose[at(HumanJoint::ElbowR)] =
        Quaternion::Euler(-(clip.elbowBend + swingScale * std::max(0.0f, armR)), 0, 0);

    // What keeping the lower foot on the ground needs, plus the extra bob at each passing step.
    shape.thighCos[0] = std::cos(thighL * Mathf::DEG2RAD);
    shape.shinCos[0] = std::cos((thighL - kneeL) * Mathf::DEG2RAD);
    shape.thighCos[1] = std::cos(thighR * Mathf::DEG2RAD);
    shape.shinCos[1] = std::cos((thighR - kneeR) * Mathf::DEG2RAD);
    shape.sideShift = clip.weightShift * sway;
    shape.bob = clip.bounce * 0.5f * (std::cos(2 * p) - 1);
    return shape;
}

// Enough for every time a character stays in one state in a day (a few hundred a clip are met);
// beyond it the shapes are worked out each time.
constexpr size_t MEMO_CAPACITY = 4096;
// Shapes are kept in blocks, so that meeting a new time seldom allocates (frames that make nothing
// should allocate nothing); the index is made whole with the memo.
constexpr size_t MEMO_BLOCK = 256;
constexpr size_t MEMO_SLOTS = 2 * MEMO_CAPACITY; // open addressing, at most half full
constexpr uint32_t NO_SHAPE = 0xffffffffu;

} // namespace

struct AnimationClip::PoseMemo {
    explicit PoseMemo(const std::array<float, PARAMETER_COUNT>& p)
        : parameters(p), keys(MEMO_SLOTS, 0), at(MEMO_SLOTS, NO_SHAPE) {
        blocks.reserve(MEMO_CAPACITY / MEMO_BLOCK);
    }
    const std::array<float, PARAMETER_COUNT> parameters;
    std::mutex lock;
    // By the time's bits: the slot of a key holds the key and its shape's number.
    std::vector<uint32_t> keys, at;
    std::vector<std::unique_ptr<Shape[]>> blocks;
    size_t count = 0;

    size_t SlotOf(uint32_t key) const {
        size_t slot = (key * 2654435761u) % MEMO_SLOTS;
        while (at[slot] != NO_SHAPE && keys[slot] != key) slot = (slot + 1) % MEMO_SLOTS;
        return slot;
    }
    Shape& ShapeNumber(uint32_t n) { return blocks[n / MEMO_BLOCK][n % MEMO_BLOCK]; }
};

std::array<float, AnimationClip::PARAMETER_COUNT> AnimationClip::Parameters() const {
    return {cycle,       legSwing,    kneeBend, kneeStance, armSwing,  elbowSwing,
            hipSway,     hipTwist,    bounce,   breathe,    breathCycle, weightShift,
            swayRoll,    swayCycle,   stoop,    neckPitch,  elbowBend, armsOut};
}

void AnimationClip::StartMemo() const {
    // Bit for bit: a changed field is a different clip.
    const auto parameters = Parameters();
    if (!memo || std::memcmp(memo->parameters.data(), parameters.data(), sizeof parameters) != 0)
        memo = std::make_shared<PoseMemo>(parameters);
}

HumanPose AnimationClip::Evaluate(float time, float thighLength, float shinLength) const {
    StartMemo();
    // Bit for bit again: -0 and +0 are different times.
    uint32_t key;
    std::memcpy(&key, &time, sizeof key);

    Shape shape;
    {
        PoseMemo& m = *memo;
        std::lock_guard<std::mutex> hold(m.lock);
        const size_t slot = m.SlotOf(key);
        if (m.at[slot] != NO_SHAPE) {
            shape = m.ShapeNumber(m.at[slot]);
        } else {
            shape = ShapeAt(*this, time);
            if (m.count < MEMO_CAPACITY) {
                if (m.count % MEMO_BLOCK == 0) m.blocks.push_back(std::make_unique<Shape[]>(MEMO_BLOCK));
                const auto n = static_cast<uint32_t>(m.count++);
                m.ShapeNumber(n) = shape;
                m.keys[slot] = key;
                m.at[slot] = n;
            }
        }
    }

    HumanPose pose;
    pose.rotations = shape.rotations;
    // Keep the lower foot on the ground: the pelvis drops by what the longer leg is short of its rest.
    const float rest = thighLength + shinLength;
    const float reach = std::max(thighLength * shape.thighCos[0] + shinLength * shape.shinCos[0],
                                 thighLength * shape.thighCos[1] + shinLength * shape.shinCos[1]);
    pose.pelvisOffset = {shape.sideShift, reach - rest + shape.bob, 0};
    return pose;
}

} // namespace engine
