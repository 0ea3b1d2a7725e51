#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveInteractable(*gameObject());
}

void Selectable::OnPointerDown(const PointerEventData& /*e*/) {
    pressed = IsInteractable();
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData& /*e*/) {
    pressed = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed = false;
    if (Graphic* g = targetGraphic.Get(); g && transition == SelectionTransition::ColorTint)
        g->tint = colors.normalColor;
}

// Interactability can change through any group above, so the tint is refreshed every frame.
void Selectable::LateUpdate() {
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectionTransition::ColorTint) return;
    if (!IsInteractable())
        g->tint = colors.disabledColor;
    else if (pressed)
        g->tint = colors.pressedColor;
    else
        g->tint = colors.normalColor;
}

} // namespace engine
