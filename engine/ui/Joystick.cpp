/*
 * Turns one pointer's press, drag and lift into a deflection from the press point. OnPointerDown
 * claims the pointer and sets `origin`, which each later MoveTo measures from; drags and Update
 * both feed MoveTo, and Release returns the stick to rest. Pointer positions stay in screen pixels
 * and are converted to a rectangle's own units when the ring or knob is placed.
 */
#include "engine/ui/Joystick.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Canvas units of `rt`'s own rectangle per screen pixel, per axis (scales and the canvas factor).
Vector2 UnitsPerPixel(const RectTransform& rt) {
    Rect local = rt.LocalRect();
    Rect screen = rt.GetScreenRect();
    return {screen.width > 0 ? local.width / screen.width : 0.0f,
            screen.height > 0 ? local.height / screen.height : 0.0f};
}
} // namespace

Rect Joystick::ScreenRect() const {
    const RectTransform* area = GetComponent<RectTransform>();
    return area ? area->GetScreenRect() : Rect();
}

float Joystick::RadiusPixels() const {
    const RectTransform* ring = background.Get();
    if (!ring) return DEFAULT_RADIUS_PIXELS * handleRange;
    return ring->GetScreenRect().width * 0.5f * handleRange;
}

void Joystick::Awake() {
    PlaceKnob({});
    if (hideWhenReleased)
        if (RectTransform* ring = background.Get()) ring->gameObject()->SetActive(false);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (IsPressed()) return; // a second finger does not take the stick over
    pointerId = e.pointerId;
    origin = e.position;
    PlaceRing(e.position);
    if (RectTransform* ring = background.Get()) ring->gameObject()->SetActive(true);
    MoveTo(e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (e.pointerId == pointerId) MoveTo(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointerId) Release();
}

void Joystick::Update() {
    if (!IsPressed()) return;
    // The EventSystem holds drags back until its threshold; follow the pointer before that too.
    if (pointerId == -1) {
        if (Input::TouchCount() == 0 && Input::GetMouseButton(0)) MoveTo(Input::MousePosition());
        return;
    }
    // A touch no longer listed changes nothing here: the last input holds until OnPointerUp or
    // OnDisable.
    int count = Input::TouchCount();
    for (int i = 0; i < count; ++i) {
        Touch t = Input::GetTouch(i);
        if (t.fingerId == pointerId) {
            MoveTo(t.position);
            return;
        }
    }
}

// Without this, a stick disabled while held would stay claimed and refuse the next press.
void Joystick::OnDisable() {
    if (IsPressed()) Release();
}

void Joystick::MoveTo(Vector2 screenPoint) {
    float radius = RadiusPixels();
    Vector2 offset = screenPoint - origin;
    // Radius 100 and a pointer 150 pixels to the right give 1.5, cut to 1 below, so the knob stops
    // at 100 pixels. A zero radius gives no deflection instead of a division by zero.
    Vector2 deflection = radius > 0 ? offset / radius : Vector2{};
    if (deflection.SqrMagnitude() > 1.0f) deflection = deflection.Normalized();
    PlaceKnob(deflection * radius);
    // Past the dead zone the value is not rescaled: with 0.2, input jumps from 0 to 0.2.
    input = deflection.Magnitude() < deadZone ? Vector2{} : deflection;
}

void Joystick::Release() {
    pointerId = NO_POINTER;
    input = {};
    PlaceKnob({});
    if (hideWhenReleased)
        if (RectTransform* ring = background.Get()) ring->gameObject()->SetActive(false);
}

void Joystick::PlaceRing(Vector2 screenPoint) {
    RectTransform* ring = background.Get();
    const RectTransform* area = GetComponent<RectTransform>();
    if (!ring || !area) return;
    // The ring hangs from the area's bottom-left corner, so its position is the press's offset from
    // that corner in the area's units.
    Rect areaScreen = area->GetScreenRect();
    Vector2 units = UnitsPerPixel(*area);
    ring->anchorMin = ring->anchorMax = {0, 0};
    ring->pivot = {0.5f, 0.5f};
    // At 0.5 units per pixel, a press 200 pixels right of the corner and 100 above it places the
    // ring at (100, 50).
    ring->anchoredPosition = Vector2::Scale(screenPoint - Vector2{areaScreen.x, areaScreen.y}, units);
}

void Joystick::PlaceKnob(Vector2 offsetPixels) {
    RectTransform* knob = handle.Get();
    if (!knob) return;
    knob->anchorMin = knob->anchorMax = {0.5f, 0.5f};
    knob->pivot = {0.5f, 0.5f};
    const RectTransform* ring = background.Get();
    // Without a ring to measure, pixels are used as units.
    knob->anchoredPosition = ring ? Vector2::Scale(offsetPixels, UnitsPerPixel(*ring)) : offsetPixels;
}

} // namespace engine
