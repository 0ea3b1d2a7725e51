/*
 * Describes the six idle and walk motions as numbers and hands them out as clips. The set is built
 * once, on the first request, and each caller receives its own copies. Clip names come from the
 * header's constants, the same ones that name the animator's states, which is how clip and state
 * match.
 */
#include "game/characters/CharacterAnimations.h"

using engine::AnimationClip;

namespace CharacterKit::CharacterAnimations {

namespace {

// Clips are pushed in the order of ALL. Each push copies the clip, so its fields must be set
// before that. Fields left out keep AnimationClip's defaults: the idles set breathing and sway,
// the walks set cycle, swings and hips.
std::vector<AnimationClip> MakeClips() {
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

    // In both elderly clips neckPitch runs against stoop at nearly its size (16 and -13 here, 18
    // and -14 in the walk). Change the two together.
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

} // namespace

std::vector<AnimationClip> DefaultCharacterClips() {
    // One set for the program, memos started: every character's copies share the poses worked out.
    static const std::vector<AnimationClip> clips = [] {
        // Memos are started before any copy leaves this function, since copies made earlier would
        // not share them. The static's initializer runs once, even if several threads make the
        // first call.
        std::vector<AnimationClip> made = MakeClips();
        for (const AnimationClip& c : made) c.StartMemo();
        return made;
    }();
    // Returned by value, so a caller may change its clips' fields without altering the set.
    return clips;
}

} // namespace CharacterKit::CharacterAnimations
