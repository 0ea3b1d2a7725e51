/*
 * Chains two scale tweens in one sequence; with a rise of 0.1 seconds the pop lasts 0.1 + 0.2 =
 * 0.3 seconds.
 */
#include "game/checkpoint/PopTween.h"

#include "engine/core/Transform.h"

engine::TweenSequence PopTween::Play(engine::Transform* transform, float peak, float riseSeconds) {
    if (!transform) return {};
    engine::TweenSequence pop = engine::TweenSequence::Create();
    pop.Append(engine::TweenLocalScale(transform, peak, riseSeconds))
        .Append(engine::TweenLocalScale(transform, 1.0f, SETTLE_SECONDS));
    return pop;
}
