/*
 * Drives an element's entrance and exit with two tweens, one on its local scale and one on the
 * alpha of a canvas group added in Awake. Enabling runs Play, which resets to rest and animates
 * in; disabling picks Leave for an animated exit or Rest to finish at once. Play and Leave both
 * kill the running tweens before starting new ones, so the two directions never animate together.
 */
#include "engine/ui/AppearMotion.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void AppearMotion::Awake() {
    group = gameObject()->AddComponent<CanvasGroup>();
    // The scale found here is the rest scale that every later tween is measured from and returns
    // to.
    restScale = transform()->LocalScale();
}

void AppearMotion::OnEnable() {
    Play();
}

void AppearMotion::OnDisable() {
    const Transform* parent = transform()->Parent();
    // With the parent inactive, the element went off along with it and gets no exit.
    const bool shown = !parent || parent->gameObject()->ActiveInHierarchy();
    // Up for a frame or two only (a window the game hides as it starts): nothing to see leave.
    const bool seen = Time::FrameCount() > openedFrame + 1;
    if (closeDuration > 0 && shown && seen && !gameObject()->ActiveSelf() && !gameObject()->IsDestroying())
        Leave();
    else
        Rest();
}

void AppearMotion::OnDestroy() {
    Rest();
}

void AppearMotion::Rest() {
    scale.Kill();
    fade.Kill();
    transform()->SetLocalScale(restScale);
    if (group) group->alpha = 1;
    // The hierarchy is reported as changed only if an exit was under way.
    if (leaving) {
        leaving = false;
        World::HierarchyChanged(*gameObject()); // its tree's interface stops drawing it
    }
}

void AppearMotion::Leave() {
    scale.Kill();
    fade.Kill();
    leaving = true;
    World::HierarchyChanged(*gameObject()); // its tree's interface draws it while it leaves
    // The floor keeps the end scale above zero. With a rest scale of 2 and fromScale 0.94, x and y
    // shrink to 1.88 while z stays.
    const float endScale = std::max(fromScale, 0.01f);
    scale = TweenLocalScale(transform(), {restScale.x * endScale, restScale.y * endScale, restScale.z}, closeDuration)
                .SetEase(Ease::InQuad)
                .SetUpdate(true)
                .OnComplete([this] { Rest(); });
    CanvasGroup* g = group;
    if (g)
        fade = TweenFloat(
                   this, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.0f, closeDuration)
                   .SetEase(Ease::InQuad)
                   .SetUpdate(true);
}

void AppearMotion::Play() {
    Rest();
    openedFrame = Time::FrameCount();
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
