/*
 * Passes a click or submit to the listeners, provided the button accepts input.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& /*e*/) {
    Press();
}

} // namespace engine
