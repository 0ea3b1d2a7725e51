/*
 * Turns a state name into a cross-fade on the animator, which Awake looks up only when none was
 * wired.
 */
#include "engine/anim/AnimationPlayer.h"

#include "engine/core/GameObject.h"

namespace engine {

void AnimationPlayer::Awake() {
    if (!animator) animator = gameObject()->GetComponentInChildren<Animator>(true);
}

void AnimationPlayer::Play(std::string_view animationName) {
    if (Animator* a = animator.Get()) a->CrossFade(animationName, blendSeconds);
}

} // namespace engine
