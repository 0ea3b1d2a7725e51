#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveInteractable(*gameObject());
}

bool Selectable::IsFocused() const {
    EventSystem* events = EventSystem::Current();
    return events && events->Selected() == gameObject();
}

SelectionState Selectable::State() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed) return SelectionState::Pressed;
    if (IsFocused()) return SelectionState::Focused;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(const PointerEventData& /*e*/) {
    pressed = IsInteractable();
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData& /*e*/) {
    pressed = false;
    ApplyTint(0); // fades back from the pressed look
}

void Selectable::OnDisable() {
    pressed = false;
    if (Graphic* g = targetGraphic.Get(); g && transition == SelectionTransition::ColorTint) {
        g->tint = colors.normalColor;
        g->elevation = 1;
        g->focus = 0;
    }
    target = from = {colors.normalColor, 1, 0};
    faded = 1;
}

// Interactability and focus can change from anywhere (a group above, the event system), so the look
// is refreshed every frame.
void Selectable::LateUpdate() {
    ApplyTint(Time::UnscaledDeltaTime());
}

void Selectable::ApplyTint(float seconds) {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectionTransition::ColorTint) return;
    const SelectionState state = State();
    Look look{colors.normalColor, 1, 0};
    switch (state) {
    case SelectionState::Disabled:
        look = {colors.disabledColor, disabledElevation, 0};
        break;
    case SelectionState::Pressed:
        look = {colors.pressedColor, pressedElevation, 0};
        break;
    case SelectionState::Focused:
        look = {colors.selectedColor, 1, 1};
        break;
    case SelectionState::Normal:
        break;
    }
    // A press shows at once (the finger must see it land); releases and the rest fade evenly over
    // the fade's duration from wherever the look was.
    if (seconds < 0 || colors.fadeDuration <= 0 || state == SelectionState::Pressed) {
        target = from = look;
        faded = 1;
    } else {
        if (!(look == target)) {
            from = {g->tint, g->elevation, g->focus};
            target = look;
            faded = 0;
        }
        faded = std::min(faded + seconds / colors.fadeDuration, 1.0f);
    }
    g->tint = Color::Lerp(from.tint, target.tint, faded);
    g->elevation = from.elevation + (target.elevation - from.elevation) * faded;
    g->focus = from.focus + (target.focus - from.focus) * faded;
}

} // namespace engine
