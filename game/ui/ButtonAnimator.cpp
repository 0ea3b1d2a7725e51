/*
 * Plays a press as a sink, a hold and a release, each started when the one before completes;
 * isAnimating stays true until the release ends.
 */
#include "game/ui/ButtonAnimator.h"

#include "engine/tween/Tween.h"

using namespace engine;

void ButtonAnimator::Start() {
    originalPosition = transform()->LocalPosition();
}

void ButtonAnimator::Play() {
    if (isAnimating) return;
    isAnimating = true;
    Vector3 target = originalPosition - transform()->Up() * pressDepth;
    // The callbacks can outlive this component, so each tests a Ref before using it.
    Ref<ButtonAnimator> self = this;
    TweenLocalMove(transform(), target, pressDuration).SetEase(Ease::OutQuad).OnComplete([self] {
        if (!self) return;
        // Held on real time: a paused game does not keep the button down longer.
        TweenDelayedCall(self->holdTime, [self] {
            if (!self) return;
            TweenLocalMove(self->transform(), self->originalPosition, self->releaseDuration)
                .SetEase(Ease::OutCubic)
                .OnComplete([self] {
                    if (self) self->isAnimating = false;
                });
        }).SetTarget(self.Get());
    });
}
