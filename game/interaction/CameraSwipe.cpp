#include "game/interaction/CameraSwipe.h"

#include "engine/app/Application.h"

void CameraSwipe::OnPointerDown(const engine::PointerEventData& e) {
    lastPosition = e.position;
    isDragging = true;
}

void CameraSwipe::OnDrag(const engine::PointerEventData& e) {
    if (!engine::Application::IsMobilePlatform() || !isDragging) return;
    // The fixed step, not the frame time: drag events do not arrive once per frame.
    float f = engine::Time::FixedDeltaTime();
    float dx = (e.position.x - lastPosition.x) * swipeSensitivity * f;
    float dy = (e.position.y - lastPosition.y) * swipeSensitivity * f;
    if (OnSwipe) OnSwipe(dx, dy);
    lastPosition = e.position;
}

void CameraSwipe::OnPointerUp(const engine::PointerEventData&) {
    isDragging = false;
}
