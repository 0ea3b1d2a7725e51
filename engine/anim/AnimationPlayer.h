#pragma once
// A character's animation player: switches its model's animator at once to a named state.
// The animator is exposed so that the caller can switch it on before the first walk.
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class AnimationPlayer : public Component {
public:
    // The model's animator; when not wired, the first one on this object or below is taken in Awake.
    Ref<Animator> animator;
    // The state changes at once; the limbs take this long to blend from the old motion into the new
    // one (a client stopping at its point settles rather than snapping). 0 snaps.
    float blendSeconds = 0.2f;

    // Makes `animationName` the animator's current state now. Does nothing without an animator.
    void Play(std::string_view animationName);
    Animator* GetAnimator() const { return animator.Get(); }

protected:
    void Awake() override;
};

} // namespace engine
