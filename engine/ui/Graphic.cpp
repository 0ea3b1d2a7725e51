/*
 * Gets an element's rectangle through RectTransform::Of, and works out from it and the canvas
 * groups what is hit and drawn; the groups' alpha scales the alpha channel and leaves red, green
 * and blue alone.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    RectTransform::Of(*gameObject());
}

RectTransform* Graphic::GetRectTransform() const {
    return RectTransform::Of(*gameObject());
}

Color Graphic::DrawColor() const {
    float a = CanvasGroup::EffectiveAlpha(*gameObject());
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * a};
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint) const {
    return GetRectTransform()->GetScreenRect().Contains(screenPoint);
}

} // namespace engine
