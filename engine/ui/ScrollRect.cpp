/*
 * Moves the content by changing its anchoredPosition, after comparing its world rectangle with the
 * viewport's in canvas units. Differences are divided by the scale of the content's parent, since
 * anchoredPosition is measured in that space. Drags and wheel steps meet in MoveContent, which
 * ends in Clamp; the normalized setters limit their value instead and write the position directly.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Scale of the content's parent space in canvas units, to turn canvas moves into anchoredPosition.
Vector2 ParentScale(const RectTransform& content) {
    // An axis scaled to zero counts as 1, since callers divide by the result. Negative scales pass
    // through.
    const RectTransform* parent = content.ParentRect();
    Vector2 s = parent ? parent->WorldScale() : Vector2{1, 1};
    return {s.x == 0 ? 1.0f : s.x, s.y == 0 ? 1.0f : s.y};
}
} // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return RectTransform::Of(*gameObject());
}

float ScrollRect::VerticalNormalizedPosition() const {
    RectTransform* c = content.Get();
    if (!c) return 1.0f;
    Rect view = Viewport()->GetWorldRect(), r = c->GetWorldRect();
    float hidden = r.height - view.height;
    if (hidden <= 0) return 1.0f;
    // The part hidden below the viewport as a share of all that is hidden: a viewport from 0 to
    // 100 and content 300 high at y -200 give 200 / 200 = 1, the top.
    return (view.y - r.y) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view = Viewport()->GetWorldRect(), r = c->GetWorldRect();
    float hidden = r.height - view.height;
    if (hidden <= 0) return;
    float targetY = view.y - Mathf::Clamp01(value) * hidden;
    // Adding the difference, not assigning a position, keeps this right for any anchors and pivot.
    c->anchoredPosition.y += (targetY - r.y) / ParentScale(*c).y;
}

float ScrollRect::HorizontalNormalizedPosition() const {
    RectTransform* c = content.Get();
    if (!c) return 0.0f;
    Rect view = Viewport()->GetWorldRect(), r = c->GetWorldRect();
    float hidden = r.width - view.width;
    if (hidden <= 0) return 0.0f;
    return (view.x - r.x) / hidden;
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view = Viewport()->GetWorldRect(), r = c->GetWorldRect();
    float hidden = r.width - view.width;
    if (hidden <= 0) return;
    float targetX = view.x - Mathf::Clamp01(value) * hidden;
    c->anchoredPosition.x += (targetX - r.x) / ParentScale(*c).x;
}

void ScrollRect::Scroll(Vector2 delta) {
    // Turning the wheel away shows what lies above: the content moves down.
    MoveContent(Vector2{-delta.x, -delta.y} * scrollSensitivity);
}

void ScrollRect::MoveContent(Vector2 canvasDelta) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 s = ParentScale(*c);
    if (horizontal) c->anchoredPosition.x += canvasDelta.x / s.x;
    if (vertical) c->anchoredPosition.y += canvasDelta.y / s.y;
    // Clamp has to read the rectangle as just moved; inside an open ReadingScope it could get the
    // place kept before the move.
    Clamp();
}

void ScrollRect::Clamp() {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view = Viewport()->GetWorldRect(), r = c->GetWorldRect();
    Vector2 s = ParentScale(*c);
    if (vertical) {
        float hidden = r.height - view.height;
        // Short content sits with its top at the viewport's top.
        float lo = hidden > 0 ? view.y - hidden : view.YMax() - r.height;
        float hi = hidden > 0 ? view.y : lo;
        // At lo the top edges meet, at hi the bottom ones: a viewport from 0 to 100 with content
        // 300 high allows y from -200 to 0. Content 60 high gets lo = hi = 40.
        float y = Mathf::Clamp(r.y, lo, hi);
        c->anchoredPosition.y += (y - r.y) / s.y;
    }
    if (horizontal) {
        float hidden = r.width - view.width;
        // Short content is held at the viewport's left edge.
        float lo = hidden > 0 ? view.x - hidden : view.x;
        float hi = hidden > 0 ? view.x : lo;
        float x = Mathf::Clamp(r.x, lo, hi);
        c->anchoredPosition.x += (x - r.x) / s.x;
    }
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    Canvas* root = Viewport()->RootCanvas();
    // Pointer movement is in pixels: 10 pixels at scale factor 2 move the content 5 units.
    float scale = root ? root->ScaleFactor() : 1.0f;
    MoveContent(e.delta / (scale > 0 ? scale : 1.0f));
}

} // namespace engine
