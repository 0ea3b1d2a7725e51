#pragma once
// A screen area that turns pointer drags into view turns: each drag step reports its movement, scaled
// by the sensitivity and the fixed physics step, to OnSwipe. Works on the phone build only.
#include <functional>

#include "engine/core/Engine.h"
#include "engine/ui/PointerHandlers.h"

class CameraSwipe : public engine::Component,
                    public engine::PointerDownHandler,
                    public engine::DragHandler,
                    public engine::PointerUpHandler {
public:
    // Designer-set.
    float swipeSensitivity = 1;

    engine::Vector2 lastPosition;
    bool isDragging = false;
    // Horizontal and vertical amounts of one drag step.
    std::function<void(float, float)> OnSwipe;

    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
};
