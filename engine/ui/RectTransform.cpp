#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace engine {

namespace {
using Frame = RectTransform::Placement;

// The reading scope open now (0: none), and the number the next one gets.
uint64_t gReading = 0;
int gReadingDepth = 0;
uint64_t gNextReading = 1;

Frame ScreenFrame() {
    Vector2 s = Canvas::ScreenSize();
    return {{0, 0}, {1, 1}, Rect(0, 0, s.x, s.y)};
}

Frame Compute(const RectTransform& rt);
} // namespace

struct RectTransformPlacement {
    static Frame Of(const RectTransform& rt) {
        if (gReading != 0 && rt.keptFor == gReading) return rt.kept;
        Frame f = Compute(rt);
        if (gReading != 0) {
            rt.keptFor = gReading;
            rt.kept = f;
        }
        return f;
    }
};

namespace {
Frame Compute(const RectTransform& rt) {
    const Canvas* canvas = rt.GetComponent<Canvas>();
    if (canvas && canvas->IsRootCanvas()) {
        Vector2 size = Canvas::ScreenSize() / canvas->ScaleFactor();
        return {{0, 0}, {1, 1}, Rect(0, 0, size.x, size.y)};
    }
    const RectTransform* parent = rt.ParentRect();
    Frame p = parent ? RectTransformPlacement::Of(*parent) : ScreenFrame();
    Vector2 pMin{p.local.x, p.local.y}, pSize{p.local.width, p.local.height};
    Vector2 aMin = pMin + Vector2::Scale(rt.anchorMin, pSize);
    Vector2 aMax = pMin + Vector2::Scale(rt.anchorMax, pSize);
    Vector2 size = (aMax - aMin) + rt.sizeDelta;
    Vector2 pivotPos = aMin + Vector2::Scale(aMax - aMin, rt.pivot) + rt.anchoredPosition;
    Vector3 ls = rt.transform()->LocalScale();
    Frame f;
    f.origin = p.origin + Vector2::Scale(pivotPos, p.scale);
    f.scale = Vector2::Scale(p.scale, Vector2{ls.x, ls.y});
    f.local = Rect(-size.x * rt.pivot.x, -size.y * rt.pivot.y, size.x, size.y);
    return f;
}

Rect ToCanvas(const Frame& f) {
    float x0 = f.origin.x + f.local.x * f.scale.x, x1 = f.origin.x + f.local.XMax() * f.scale.x;
    float y0 = f.origin.y + f.local.y * f.scale.y, y1 = f.origin.y + f.local.YMax() * f.scale.y;
    return Rect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}
} // namespace

void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 max = OffsetMax();
    sizeDelta = max - value;
    anchoredPosition = value + Vector2::Scale(sizeDelta, pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 min = OffsetMin();
    sizeDelta = value - min;
    anchoredPosition = min + Vector2::Scale(sizeDelta, pivot);
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

RectTransform::ReadingScope::ReadingScope() {
    if (gReadingDepth++ == 0) gReading = gNextReading++;
}

RectTransform::ReadingScope::~ReadingScope() {
    if (--gReadingDepth == 0) gReading = 0;
}

Rect RectTransform::LocalRect() const {
    return RectTransformPlacement::Of(*this).local;
}

Rect RectTransform::GetWorldRect() const {
    return ToCanvas(RectTransformPlacement::Of(*this));
}

Rect RectTransform::GetScreenRect() const {
    Rect r = GetWorldRect();
    const Canvas* root = RootCanvas();
    float s = root ? root->ScaleFactor() : 1.0f;
    return Rect(r.x * s, r.y * s, r.width * s, r.height * s);
}

Vector2 RectTransform::WorldScale() const {
    return RectTransformPlacement::Of(*this).scale;
}

RectTransform* RectTransform::ParentRect() const {
    for (Transform* t = transform()->Parent(); t; t = t->Parent())
        if (RectTransform* r = t->gameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = transform(); t; t = t->Parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform* RectTransform::Of(GameObject& go) {
    if (RectTransform* r = go.GetComponent<RectTransform>()) return r;
    return go.AddComponent<RectTransform>();
}

} // namespace engine
