/*
 * Remembers what a layout read so that it can be skipped while nothing changed. Keep takes a
 * snapshot of tree versions, rectangle fields, screen size and canvas scales, and Same compares
 * the present state with it. Both need the same boxes and lists in the same order for a match.
 */
#include "engine/ui/LayoutInputs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
bool Finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}
} // namespace

void LayoutInputs::Shown(const RectTransform& box, std::vector<RectTransform*>& out) {
    out.clear();
    for (Transform* child : box.transform()->Children()) {
        GameObject* go = child->gameObject();
        // ActiveSelf ignores the parents, so a list inside a hidden panel still reports its
        // children.
        if (!go->ActiveSelf() || go->IsDestroying()) continue;
        if (RectTransform* rt = go->GetComponent<RectTransform>()) out.push_back(rt);
    }
}

bool LayoutInputs::Same(std::span<RectTransform* const> now, std::span<RectTransform* const> lists) const {
    if (!kept || now.size() != boxes.size() || !std::equal(lists.begin(), lists.end(), listed.begin(), listed.end()))
        return false;
    // The trees first: while they keep their shape, the rectangles kept are alive and the children
    // kept are still the ones shown.
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != boxes[i].rect || World::TreeVersion(*now[i]->gameObject()) != boxes[i].treeVersion)
            return false;
    for (const Kept& k : rects)
        if (!(k.rect->PlaceFields(false) == k.fields)) return false;
    const Vector2 size = Canvas::ScreenSize();
    if (std::memcmp(&size, &screen, sizeof(Vector2)) != 0) return false;
    for (const Scale& s : scales) {
        const float factor = s.canvas->ScaleFactor();
        if (std::memcmp(&factor, &s.factor, sizeof(float)) != 0) return false;
    }
    return true;
}

void LayoutInputs::Keep(std::span<RectTransform* const> now, std::span<RectTransform* const> lists) {
    boxes.clear();
    rects.clear();
    scales.clear();
    kept = true;
    const auto keep = [this](const RectTransform* rt) {
        for (const Kept& k : rects)
            if (k.rect == rt) return false;
        rects.push_back({rt, rt->PlaceFields(false)});
        return true;
    };
    for (RectTransform* box : now) {
        boxes.push_back({box, World::TreeVersion(*box->gameObject())});
        // The climb ends at the first rectangle already kept, as its ancestors were recorded with
        // it; boxes sharing a parent add it and its canvas once.
        for (const RectTransform* rt = box; rt && keep(rt); rt = rt->ParentRect())
            if (const Canvas* canvas = rt->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
                scales.push_back({canvas, canvas->ScaleFactor()});
        // A rectangle with an infinite or NaN field leaves the snapshot unusable, so Same fails
        // and the layout is tried again.
        if (!Finite(box->LocalRect())) kept = false;
    }
    screen = Canvas::ScreenSize();
    listed.assign(lists.begin(), lists.end());
    static auto* shown = new std::vector<RectTransform*>;
    // Comes after the climbs: these children are kept without their ancestors, and recorded
    // earlier they could cut a climb short.
    for (RectTransform* list : lists) {
        Shown(*list, *shown);
        for (RectTransform* rt : *shown) keep(rt);
    }
}

} // namespace engine
