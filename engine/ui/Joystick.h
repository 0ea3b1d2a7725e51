#pragma once
// An on-screen floating joystick. A press inside its area puts the stick where the press began; while
// the pointer is held the knob follows it, never further than the travel radius from that point, and
// Horizontal()/Vertical() read the knob's offset over the radius, each in -1..1 (the pair is never
// longer than 1). The mouse and touches both drive it through the EventSystem; the first pointer down
// owns it until it lifts, and further fingers are ignored.
//
// The area is this object's RectTransform; it needs a raycast-target graphic (a transparent image
// will do) to take presses. Pitfall: the EventSystem reports drags only past its drag threshold, so
// the joystick also follows its pointer from Input each frame; tests that press by hand without Input
// see the positions they pass to the handlers.
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class RectTransform;

class Joystick final : public Component,
                       public PointerDownHandler,
                       public DragHandler,
                       public PointerUpHandler {
public:
    // Travel radius in pixels when there is no ring to measure it by.
    static constexpr float DEFAULT_RADIUS_PIXELS = 100.0f;

    // Designer-set. `background` is the ring, a child of the area; `handle` is the knob, a child of
    // the ring. Both are optional; without them the joystick still reads its values. The joystick
    // owns their anchors and pivots: the ring hangs from the area's bottom-left corner, the knob
    // from the ring's centre, both by their centres.
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    // Knob travel as a multiple of the ring's half width.
    float handleRange = 1.0f;
    // Deflections shorter than this (0..1) read as zero; the knob still shows where the pointer is.
    float deadZone = 0.0f;
    // The ring shows only while the joystick is held.
    bool hideWhenReleased = true;

    float Horizontal() const { return input.x; }
    float Vertical() const { return input.y; }
    Vector2 Direction() const { return input; }
    bool IsPressed() const { return pointerId != NO_POINTER; }
    // Where the current press began (pixels); meaningless while released.
    Vector2 Origin() const { return origin; }
    // The area's rectangle on the screen (pixels from the bottom-left); empty without a RectTransform.
    Rect ScreenRect() const;
    // How far the knob travels, in pixels.
    float RadiusPixels() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    static constexpr int NO_POINTER = std::numeric_limits<int>::min();

    void MoveTo(Vector2 screenPoint);
    void Release();
    void PlaceRing(Vector2 screenPoint);
    void PlaceKnob(Vector2 offsetPixels);

    int pointerId = NO_POINTER;
    Vector2 origin;
    Vector2 input;
};

} // namespace engine
