#pragma once
// The tween manager: owns every tween and advances them once a frame, in the world's Tweens phase
// (after Update and the timed routines, before LateUpdate).
//
// The first tween made while a world is current attaches the manager to that world; Attach does it
// explicitly. Tweens live in a pool that only grows, so a steady frame allocates nothing.
#include <cstddef>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
class World;

class TweenManager {
public:
    // Advances tweens in `world`'s Tweens phase from now on (with Time's scaled and unscaled deltas).
    // Calling it again for the same world changes nothing.
    static void Attach(World& world);
    static void Detach(World& world);

    // Advances every tween by hand (for code that runs without a world). Tweens made during this
    // call start on the next one.
    static void Update(float scaledDelta, float unscaledDelta);

    // Kills every tween and sequence whose target or transform is `target`, and every sequence
    // holding such a tween. Returns how many were killed.
    static int KillTweensOf(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);

    // Tweens and sequences not yet completed or killed (tweens inside a sequence not counted).
    static int ActiveTweenCount();

    // Easing given to new tweens: out-quad unless configured.
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();

    // Grows the pool ahead of time so that the first busy frames do not allocate either.
    static void Reserve(size_t tweens);
};

} // namespace engine
