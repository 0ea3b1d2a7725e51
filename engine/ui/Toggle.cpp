/*
 * A click and a submit share one path, which does nothing unless the toggle is enabled and
 * interactable, and which updates the checkmark before listeners hear the value.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    if (Graphic* g = checkmark.Get()) g->gameObject()->SetActive(value);
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(value);
}

void Toggle::OnPointerClick(const PointerEventData& /*e*/) {
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

} // namespace engine
