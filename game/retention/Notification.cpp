/*
 * Runs a toast as a chain of tweens: pop-in, wait, shrink. Each step is stored in `animation` as
 * it starts, so StopAnimation can end the chain at any stage.
 */
#include "game/retention/Notification.h"

void Notification::Start() {
    transform()->SetLocalScale(engine::Vector3::Zero());
}

void Notification::OnDestroy() {
    // The tween callbacks capture `this`, so none may outlive the component.
    StopAnimation();
}

void Notification::StopAnimation() {
    animation.Kill();
}

void Notification::ShowNotification(bool ok, const std::string& description) {
    StopAnimation();
    if (checker) checker->sprite = ok ? okChecker : failChecker;
    if (background) background->sprite = ok ? okBg : failBg;
    if (descriptionText) descriptionText->text = description;
    // Starts at double size and settles to 1, so the toast appears to drop into place.
    transform()->SetLocalScale(engine::Vector3::One() * POP_FROM_SCALE);
    animation = engine::TweenLocalScale(transform(), 1.0f, POP_SECONDS)
                    .SetEase(engine::Ease::OutBack)
                    .OnComplete([this] {
                        animation = engine::TweenDelayedCall(
                                        SHOW_SECONDS, [this] { Hide(); }, true)
                                        .SetTarget(this);
                    });
}

void Notification::Hide() {
    animation = engine::TweenLocalScale(transform(), 0.0f, POP_SECONDS).SetEase(engine::Ease::InBack);
}
