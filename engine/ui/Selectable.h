#pragma once
// Base of controls the pointer operates (buttons, toggles): an interactable switch, combined with
// the canvas groups above, and an optional colour tint of a target graphic per state.
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

enum class SelectionTransition { None, ColorTint };

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    bool interactable = true;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    // Graphic tinted by state; the Graphic on the same object when unset at Awake.
    Ref<Graphic> targetGraphic;

    // interactable and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    Selectable() = default;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void ApplyTint();

private:
    bool pressed = false;
};

} // namespace engine
