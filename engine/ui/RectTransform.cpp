/*
 * Works out where an interface rectangle lies by climbing to a root canvas, or to the screen when
 * there is none, and placing each level inside the one above. Rectangles and scales are read
 * through RectTransformPlacement::Of, which recomputes the chain when no reading scope is open and
 * otherwise reuses the result stored in the element under the scope's number. Both ways climb by
 * the links that Linked() finds. A field changed after its element was kept goes unnoticed until
 * the outermost scope closes, so writes belong outside scopes.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

// The z scale is left out because placement ignores it. Without the scale its two slots hold
// zeros, so a change of scale alone leaves the fields equal.
RectTransform::Fields RectTransform::PlaceFields(bool withScale) const {
    const Vector3 scale = withScale ? transform()->LocalScale() : Vector3{0, 0, 0};
    return {{anchorMin.x, anchorMin.y, anchorMax.x, anchorMax.y, pivot.x, pivot.y, anchoredPosition.x,
             anchoredPosition.y, sizeDelta.x, sizeDelta.y, scale.x, scale.y}};
}

// Comparing bits makes 0.0 and -0.0 differ, while a NaN equals itself as long as its bits are
// unchanged.
bool RectTransform::Fields::operator==(const Fields& o) const {
    return std::memcmp(values, o.values, sizeof(values)) == 0;
}

namespace {
using Frame = RectTransform::Placement;

// The reading scope open now (0: none), and the number the next one gets.
uint64_t gReading = 0;
int gReadingDepth = 0;
// Numbers start at 1 and go up with each outermost scope, so results kept under an earlier one go
// stale without being cleared, and keptFor's initial 0 matches no open scope.
uint64_t gNextReading = 1;

Frame ScreenFrame() {
    Vector2 s = Canvas::ScreenSize();
    return {{0, 0}, {1, 1}, Rect(0, 0, s.x, s.y)};
}

// The element's place from its parent's (the screen's when it has no parent RectTransform).
Frame Place(const RectTransform& rt, const Frame& p) {
    // The parent's local rectangle has its origin at the parent's pivot. For a parent 100 wide
    // with pivot 0.5, pMin.x is -50; anchors at 0.5 put aMin.x and aMax.x at 0, so a sizeDelta.x
    // of 20 is the whole width and an anchoredPosition.x of 10 puts the pivot at 10.
    Vector2 pMin{p.local.x, p.local.y}, pSize{p.local.width, p.local.height};
    Vector2 aMin = pMin + Vector2::Scale(rt.anchorMin, pSize);
    Vector2 aMax = pMin + Vector2::Scale(rt.anchorMax, pSize);
    Vector2 size = (aMax - aMin) + rt.sizeDelta;
    Vector2 pivotPos = aMin + Vector2::Scale(aMax - aMin, rt.pivot) + rt.anchoredPosition;
    Vector3 ls = rt.transform()->LocalScale();
    Frame f;
    // The offset is measured in the parent's space, so it takes the parent's scale. The element's
    // own scale enters f.scale alone, which is why scaling leaves the pivot in place.
    f.origin = p.origin + Vector2::Scale(pivotPos, p.scale);
    f.scale = Vector2::Scale(p.scale, Vector2{ls.x, ls.y});
    f.local = Rect(-size.x * rt.pivot.x, -size.y * rt.pivot.y, size.x, size.y);
    return f;
}

// A root canvas's own anchors, size and local scale play no part: on a 1920 x 1080 screen with
// scale factor 2 it spans 960 x 540 units.
Frame RootCanvasFrame(const Canvas& canvas) {
    Vector2 size = Canvas::ScreenSize() / canvas.ScaleFactor();
    return {{0, 0}, {1, 1}, Rect(0, 0, size.x, size.y)};
}

} // namespace

const RectTransform::Links& RectTransform::Linked() const {
    const uint64_t version = World::HierarchyVersion();
    // `linked` is tested too, because a version of 0 would match the initial linkedAt before
    // anything was looked up.
    if (linked && linkedAt == version) return links;
    links = {};
    links.own = GetComponent<Canvas>();
    const Transform* t = transform()->Parent();
    for (; t; t = t->Parent())
        if (const RectTransform* r = t->gameObject()->GetComponent<RectTransform>()) {
            links.parent = r;
            break;
        }
    // Stops short of the object found above, or runs to the top of the tree when none was found. A
    // later hit overwrites an earlier one, which leaves the outermost canvas; a canvas on the
    // parent's own object is that parent's `own`.
    for (const Transform* between = transform()->Parent(); between != t; between = between->Parent())
        if (const Canvas* c = between->gameObject()->GetComponent<Canvas>()) links.between = c;
    linkedAt = version;
    linked = true;
    return links;
}

// The element's place, worked out from the screen down (outside a reading scope).
struct RectTransformCompute {
    static Frame Of(const RectTransform& rt) {
        const RectTransform::Links& links = rt.Linked();
        if (links.own && links.own->IsRootCanvas()) return RootCanvasFrame(*links.own);
        return Place(rt, links.parent ? Of(*links.parent) : ScreenFrame());
    }
};

// In a reading scope an element's place, root canvas and scale factor are worked out together, once,
// from its nearest RectTransform above (kept in turn): the outermost canvas is the outermost above
// that one when there is one, else the outermost between the two. Outside a scope each is worked out
// on its own, as asked.
struct RectTransformPlacement {
    // The recursion ends at a root canvas, at an element with no RectTransform above, or at one
    // already kept in this scope. Call it only with a scope open: outside one, the initial keptFor
    // of 0 equals gReading and unset values would pass for kept ones.
    static void Keep(const RectTransform& rt) {
        if (rt.keptFor == gReading) return;
        const RectTransform::Links& links = rt.Linked();
        const Canvas* own = links.own;
        if (own && own->IsRootCanvas()) {
            rt.kept = RootCanvasFrame(*own);
            rt.keptRoot = own;
            rt.keptScale = own->ScaleFactor();
        } else {
            const RectTransform* parent = links.parent;
            if (parent) Keep(*parent);
            rt.kept = Place(rt, parent ? parent->kept : ScreenFrame());
            const Canvas* found = links.between ? links.between : own;
            if (parent && parent->keptRoot) {
                rt.keptRoot = parent->keptRoot;
                rt.keptScale = parent->keptScale;
            } else {
                rt.keptRoot = found;
                rt.keptScale = found ? found->ScaleFactor() : 1.0f;
            }
        }
        rt.keptFor = gReading;
    }
    static Frame Of(const RectTransform& rt) {
        if (gReading == 0) return RectTransformCompute::Of(rt);
        Keep(rt);
        return rt.kept;
    }
    // The root canvas's scale factor, 1 without one.
    static float ScreenScale(const RectTransform& rt) {
        if (gReading == 0) {
            const Canvas* root = rt.RootCanvas();
            return root ? root->ScaleFactor() : 1.0f;
        }
        Keep(rt);
        return rt.keptScale;
    }
};

namespace {
// A negative scale swaps the edges, so they are put back in order: origin 100, local -50 to 50 and
// scale -1 give x0 = 150 and x1 = 50, hence x 50 and width 100.
Rect ToCanvas(const Frame& f) {
    float x0 = f.origin.x + f.local.x * f.scale.x, x1 = f.origin.x + f.local.XMax() * f.scale.x;
    float y0 = f.origin.y + f.local.y * f.scale.y, y1 = f.origin.y + f.local.YMax() * f.scale.y;
    return Rect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}
} // namespace

void RectTransform::SetOffsetMin(Vector2 value) {
    // The opposite corner is read first, since it is derived from the fields about to change. With
    // pivot 0.5, position 0 and size 100 it is 50; a new minimum of -30 then gives size 80 and
    // position 10, and the maximum is still 50.
    Vector2 max = OffsetMax();
    sizeDelta = max - value;
    anchoredPosition = value + Vector2::Scale(sizeDelta, pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 min = OffsetMin();
    sizeDelta = value - min;
    anchoredPosition = min + Vector2::Scale(sizeDelta, pivot);
}

// The pivot is left alone: with no offset and no size difference the edges meet the parent's
// whatever it is.
void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

RectTransform::ReadingScope::ReadingScope() {
    // A nested scope joins the outer one's number, so it sees places already kept there, not fresh
    // ones.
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
    float s = RectTransformPlacement::ScreenScale(*this);
    return Rect(r.x * s, r.y * s, r.width * s, r.height * s);
}

Vector2 RectTransform::WorldScale() const {
    return RectTransformPlacement::Of(*this).scale;
}

RectTransform* RectTransform::ParentRect() const {
    return const_cast<RectTransform*>(Linked().parent);
}

// Starts at this object and climbs to the top, later finds overwriting earlier ones. It walks the
// tree anew on each call, even inside a reading scope.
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
