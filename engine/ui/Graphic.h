#pragma once
// Base of the visible interface elements: a colour and whether the element can be hit by the
// pointer. The element's rectangle is its RectTransform (added when missing).
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Set by Selectable transitions: `tint` multiplies `color` when drawn; `elevation` scales an
    // image's shadow (1 at rest, less while pressed, 0 flat); `focus` (0..1) shows an image's focus
    // ring.
    Color tint = Color::White();
    float elevation = 1.0f;
    float focus = 0.0f;

    RectTransform* GetRectTransform() const;
    // color × tint × the canvas groups' alpha: what a backend draws.
    Color DrawColor() const;
    // Whether `screenPoint` (pixels) lies in the element's screen rectangle; subclasses may narrow it.
    virtual bool ContainsScreenPoint(Vector2 screenPoint) const;

protected:
    Graphic() = default;
    void Awake() override;
};

} // namespace engine
