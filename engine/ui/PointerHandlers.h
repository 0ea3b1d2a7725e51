#pragma once
// Interfaces a component implements to receive pointer events from the EventSystem. The event goes
// to the nearest handler of its kind on the hit graphic's object or above it.
#include "engine/math/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = -1;            // -1 the mouse's left button, otherwise a touch's finger id
    Vector2 position;              // pixels from the bottom-left
    Vector2 pressPosition;         // where the press began
    Vector2 delta;                 // movement since the previous event of this pointer
    GameObject* pressed = nullptr; // the object that took the press (the handler's object)
    bool dragging = false;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// A press and release on the same object without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Movement past EventSystem::DRAG_THRESHOLD pixels after a press starts a drag, which cancels the click.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData& /*e*/) {}
};
// Mouse wheel over the element; `delta` in wheel steps, y positive away from the player.
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(Vector2 delta) = 0;
};

} // namespace engine
