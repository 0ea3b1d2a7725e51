#include "engine/ui/AppearMotion.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"

namespace engine {

void AppearMotion::Awake() {
    group = gameObject()->AddComponent<CanvasGroup>();
    restScale = transform()->LocalScale();
}

void AppearMotion::OnEnable() {
    Play();
}

void AppearMotion::OnDisable() {
    Rest();
}

void AppearMotion::Rest() {
    scale.Kill();
    fade.Kill();
    transform()->SetLocalScale(restScale);
    if (group) group->alpha = 1;
}

void AppearMotion::Play() {
    Rest();
    if (duration <= 0) return;
    const float startScale = std::max(fromScale, 0.01f);
    transform()->SetLocalScale({restScale.x * startScale, restScale.y * startScale, restScale.z});
    if (group) group->alpha = std::clamp(fromAlpha, MIN_ALPHA, 1.0f);
    scale = TweenLocalScale(transform(), restScale, duration).SetEase(ease).SetDelay(delay).SetUpdate(true);
    CanvasGroup* g = group;
    fade = TweenFloat(
               this, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, duration * 0.7f)
               .SetEase(Ease::OutQuad)
               .SetDelay(delay)
               .SetUpdate(true);
}

} // namespace engine
