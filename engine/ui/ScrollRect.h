#pragma once
// A scroll view: moves its content rectangle inside its viewport, by dragging, the mouse wheel or
// code, and keeps the content from leaving the viewport (clamped movement).
//
// Normalized positions: vertical 0 = content's bottom edge at the viewport's bottom, 1 = top edge at
// the top; horizontal 0 = left edge at the left. Content no larger than the viewport on an axis
// stays at 1 (vertical) or 0 (horizontal).
#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect final : public Component, public DragHandler, public ScrollHandler {
public:
    Ref<RectTransform> content;
    // The visible area; this object's RectTransform when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Canvas units moved per wheel step.
    float scrollSensitivity = 1.0f;

    float VerticalNormalizedPosition() const;
    // Clamped to [0, 1]; ignored on an axis without hidden content.
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);

    // Moves the content by `delta` wheel steps × scrollSensitivity (y positive shows content
    // further up, as the wheel does), on the enabled axes, clamped.
    void Scroll(Vector2 delta);
    // Moves the content by `canvasDelta` canvas units, on the enabled axes, clamped.
    void MoveContent(Vector2 canvasDelta);

    void OnDrag(const PointerEventData& e) override;
    void OnScroll(Vector2 delta) override { Scroll(delta); }

private:
    RectTransform* Viewport() const;
    void Clamp();
};

} // namespace engine
