#pragma once
// Base of controls the pointer operates (buttons, toggles): an interactable switch, combined with
// the canvas groups above, and how a target graphic shows the control's state: a colour tint per
// state (normal, focused, pressed, disabled; faded over `fadeDuration` seconds of real time, so a
// paused game still shows it), its shadow lowered while pressed and flat while disabled, and its
// focus ring while the keyboard focus is on it (EventSystem: Tab moves it, Return or Space presses).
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
    Color selectedColor{0.96f, 0.96f, 0.96f, 1}; // while it has the keyboard focus
    float fadeDuration = 0; // seconds from one state's look to the next; 0 at once
};

enum class SelectionState { Normal, Focused, Pressed, Disabled };

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    bool interactable = true;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    // The target graphic's Graphic::elevation (its shadow) while pressed and while disabled; 1
    // otherwise.
    float pressedElevation = 0.35f;
    float disabledElevation = 0;
    // Graphic tinted by state; the Graphic on the same object when unset at Awake.
    Ref<Graphic> targetGraphic;

    // interactable and every canvas group above allows interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }
    // Whether the keyboard focus is on this control (the current EventSystem's selection).
    bool IsFocused() const;
    SelectionState State() const;
    // What Return or Space does to the focused control: a button clicks, a toggle flips.
    virtual void OnSubmit() {}

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    Selectable() = default;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Moves the look towards the current state by `seconds` of fading (all the way with a negative
    // value or no fade).
    void ApplyTint(float seconds = -1);

private:
    // The look being faded to, the one faded from, and how far the fade is (0..1).
    struct Look {
        Color tint;
        float elevation, focus;
        bool operator==(const Look&) const = default;
    };
    Look target{Color::White(), 1, 0}, from{Color::White(), 1, 0};
    float faded = 1;
    bool pressed = false;
};

} // namespace engine
