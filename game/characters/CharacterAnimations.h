#pragma once
// Names of the character kit's six animation states: an idle and a walk for adult men, for adult
// women, and one pair shared by elderly models of both genders. Every kit model's animator knows them.
#include <array>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace CharacterKit::CharacterAnimations {

inline constexpr const char* MALE_IDLE = "MaleIdle";
inline constexpr const char* MALE_WALK = "MaleWalk";
inline constexpr const char* FEMALE_IDLE = "FemaleIdle";
inline constexpr const char* FEMALE_WALK = "FemaleWalk";
inline constexpr const char* OLD_IDLE = "OldIdle";
inline constexpr const char* OLD_WALK = "OldWalk";

inline constexpr std::array<const char*, 6> ALL = {MALE_IDLE,   MALE_WALK, FEMALE_IDLE,
                                                   FEMALE_WALK, OLD_IDLE,  OLD_WALK};

// The kit's six clips, one for each name above (copies of one set: they share their pose memos).
std::vector<engine::AnimationClip> DefaultCharacterClips();

} // namespace CharacterKit::CharacterAnimations
